#pragma once
// The kinds of geofence messages the user accepts, kept in the standard user defaults.
#include <cstdint>

namespace palvexa {

struct UserNotificationKind {
    static constexpr const char* userDefaultsKey = "userNotificationKindSelected";

    std::int64_t rawValue = 0;

    static const UserNotificationKind none;
    static const UserNotificationKind operational;
    static const UserNotificationKind commercial;
    static const UserNotificationKind thirdParties;
    static const UserNotificationKind all;

    // The stored kinds when an integer is stored, else all kinds.
    static UserNotificationKind currentValue();

    bool contains(UserNotificationKind kinds) const { return (rawValue & kinds.rawValue) == kinds.rawValue; }
    friend UserNotificationKind operator|(UserNotificationKind a, UserNotificationKind b) {
        return {a.rawValue | b.rawValue};
    }
    bool operator==(const UserNotificationKind&) const = default;
};

inline constexpr UserNotificationKind UserNotificationKind::none{0};
inline constexpr UserNotificationKind UserNotificationKind::operational{1};
inline constexpr UserNotificationKind UserNotificationKind::commercial{2};
inline constexpr UserNotificationKind UserNotificationKind::thirdParties{4};
inline constexpr UserNotificationKind UserNotificationKind::all{7};

}  // namespace palvexa
