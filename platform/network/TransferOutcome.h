#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/network/HTTPURLResponse.h"

namespace platform::detail {

// How one HTTP exchange ended.
struct TransferOutcome {
    std::optional<HTTPURLResponse> response;  // present when an answer came
    std::optional<Error> error;               // present when the exchange failed
};

}  // namespace platform::detail
