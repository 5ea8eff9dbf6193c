/*
 * Reads the stored choice afresh on each call; an integer held as 0 means no kinds, not all.
 */
#include "Common/UserNotificationKind.h"

#include "platform/foundation/UserDefaults.h"

namespace palvexa {

UserNotificationKind UserNotificationKind::currentValue() {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.holdsInteger(userDefaultsKey)) return all;
    return {defaults.integer(userDefaultsKey)};
}

}  // namespace palvexa
