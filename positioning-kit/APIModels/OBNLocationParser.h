#pragma once
// Turns a batch of locations into the JSON body of the realtime upload.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/OBNLocation.h"

class OBNLocationParser {
public:
    // {"indoor_position": [...], "outdoor_position": [...]}, each key only when it has locations.
    static std::vector<uint8_t> parseRealtimeLocationsToJson(const std::vector<std::shared_ptr<OBNLocation>>& locations,
                                                             const std::optional<std::string>& sessionId);
    static std::vector<uint8_t> parseRealtimeLocationToJson(const OBNLocation& location,
                                                            const std::optional<std::string>& sessionId);
    // One location's object. A number JSON cannot carry (not finite) is written as -1, the
    // body's value for an unknown number, so the body always serializes.
    static nlohmann::json createLocationDictionary(const OBNLocation& location,
                                                   const std::optional<std::string>& sessionId);
};
