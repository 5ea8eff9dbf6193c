#pragma once

#include <cstdint>

namespace palvexa {

// The kinds of messages the user accepts, as a set of bits.
struct UserNotificationKind {
    static constexpr const char* storedKey = "userNotificationKindSelected";
    static constexpr std::int64_t operational = 1;
    static constexpr std::int64_t commercial = 2;
    static constexpr std::int64_t thirdParties = 4;
    static constexpr std::int64_t all = operational | commercial | thirdParties;

    std::int64_t rawValue = all;

    bool contains(std::int64_t kind) const { return (rawValue & kind) == kind; }
    // The kinds the user chose, stored in user defaults; all when never chosen or not an integer.
    static UserNotificationKind currentValue();
};

}  // namespace palvexa
