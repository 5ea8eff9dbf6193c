#pragma once
// The location manager's run states; the positioning managers and the listener pass the same numbers.
#include <cstdint>

enum OBNLocationState : std::int32_t {
    OBNLocationStateStopped = 0,
    OBNLocationStateCalculating = 1,
    OBNLocationStateUserNotInBuilding = 2,
    OBNLocationStateStarted = 3,
    // A warning only: never kept as the manager's state.
    OBNLocationStateCompassNeedsCalibration = 4,
};
