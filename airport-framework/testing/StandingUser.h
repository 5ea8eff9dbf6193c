#pragma once
#include <cstdint>
#include <optional>

#include "Model/InLocation.h"
#include "Model/LocationService.h"

namespace palvexa::testing {

// The navigation engine's location service for tests: the user stands where the test says.
struct StandingUser : LocationService {
    std::optional<InLocation> position;
    std::optional<InLocation> userPosition() const override { return position; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos&, std::int64_t, std::int64_t, std::int64_t,
                                            std::optional<InLocation>) override {}
    void cancelOutdoorNavMode() override {}
};

// Indoors a few metres east of a place (a stored POI or a map point), on its building and level.
template <class Place>
InLocation indoorBeside(const Place& place) {
    InLocation position;
    position.lon = place.lon() + 0.0001;
    position.lat = place.lat();
    position.isIndoor = true;
    position.buildingID = place.building();
    position.floorLevel = place.level();
    return position;
}

}  // namespace palvexa::testing
