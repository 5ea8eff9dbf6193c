#pragma once
// The airport's ids of a building and a level (the read API's) and the positioning kit's ids of the
// same building and floor, as distinct types, so that where both meet one is never taken for the
// other.
#include <compare>
#include <cstdint>
#include <ostream>

namespace palvexa {

template <typename Tag>
class AirportOrKitId {
public:
    constexpr AirportOrKitId() = default;
    constexpr explicit AirportOrKitId(std::int64_t value) : value_(value) {}

    constexpr std::int64_t value() const { return value_; }
    friend constexpr auto operator<=>(AirportOrKitId, AirportOrKitId) = default;
    friend std::ostream& operator<<(std::ostream& out, AirportOrKitId id) { return out << id.value_; }

private:
    std::int64_t value_ = 0;
};

using AirportBuildingId = AirportOrKitId<struct AirportBuildingTag>;
using AirportLevelId = AirportOrKitId<struct AirportLevelTag>;
using KitBuildingId = AirportOrKitId<struct KitBuildingTag>;
using KitFloorId = AirportOrKitId<struct KitFloorTag>;

// The kit building id of an airport building the kit does not position in.
inline constexpr KitBuildingId kNoKitBuilding{-1};

}  // namespace palvexa
