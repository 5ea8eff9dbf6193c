#include "Common/UserNotificationKind.h"

#include "platform/foundation/UserDefaults.h"

namespace palvexa {

UserNotificationKind UserNotificationKind::currentValue() {
    const auto& defaults = platform::UserDefaults::standard();
    if (!defaults.holdsInteger(storedKey)) return {};
    return {defaults.integer(storedKey)};
}

}  // namespace palvexa
