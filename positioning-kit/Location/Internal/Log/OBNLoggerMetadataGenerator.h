#pragma once
// The metadata document of a recorded run, read from its location-request envelope.
#include <nlohmann/json.hpp>

#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNLoggerMetadataGenerator {
public:
    static nlohmann::json parseMessageToDictWithMessage(const OBNMOrbenaMessage& message);
};
