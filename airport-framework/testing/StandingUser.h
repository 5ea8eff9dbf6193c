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

}  // namespace palvexa::testing
