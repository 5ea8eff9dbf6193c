#pragma once
// One output of the barometric altimeter, as the shared sensor buffer keeps it.
#include <cstdint>
#include <string>

#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNAltimeterData {
public:
    // `floorChange` is true for any non-zero value; `direction` keeps the float as given.
    OBNAltimeterData(std::int64_t timestamp, float elevation, float probability, float floorChange, float direction);

    // Sets the altimeter fields of `message`; direction is the float truncated toward zero.
    void populateCoreMessage(OBNMAltimeterReading* message) const;
    std::string description() const;

    const std::int64_t timestamp;  // whole seconds since 1970
    const float elevation;
    const float probability;
    const bool floorChange;
    const float direction;  // 0 no change, 1 up, 2 down
};
