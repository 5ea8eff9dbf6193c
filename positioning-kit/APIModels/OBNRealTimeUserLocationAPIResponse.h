#pragma once
// One device's entry of the realtime query's answer.
#include <optional>
#include <string>

#include "Model/OBNDate.h"
#include "Model/OBNNumber.h"

class OBNRealTimeUserLocationAPIResponse {
public:
    std::string description() const { return "deviceId: " + deviceId.value_or("(null)"); }

    std::optional<std::string> deviceId;
    OBNNumber latitude;
    OBNNumber longitude;
    OBNNumber x;
    OBNNumber y;
    std::optional<std::string> floorID;
    // Heading in the building frame, radians.
    OBNNumber yaw;
    std::optional<OBNDate> timestamp;
    OBNNumber levelHeight;
};
