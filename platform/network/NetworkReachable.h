#pragma once

namespace platform::detail {

// Whether the device has any network at all; a task started without one fails at once.
bool networkReachable();

}  // namespace platform::detail
