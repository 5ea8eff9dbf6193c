#pragma once
// One position as the back end's data ingestion takes it; field names are the JSON keys.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/InLocation.h"

namespace palvexa {

struct PositionPostObject {
    static constexpr const char* kNoAppId = "uknown";  // what the back end expects for an app without identifier
    static constexpr const char* kReducedMobilityKey = "usePMR";

    std::array<double, 2> coordinate{};  // longitude, latitude
    double coordinate_precision = 0;
    std::string airport_code;
    std::string building_id;
    std::string level;
    std::string date;  // ISO 8601 UTC, whole seconds
    bool routing_mode = false;
    bool routing_module = false;
    bool pmr_enabled = false;
    std::string app_id;

    // Built now: the date from the process clock, the reduced-mobility option from the user
    // defaults, the app id from the running app. Absent fields give 0 and "0".
    static PositionPostObject make(const InLocation& location, const std::string& icao, bool routingMode,
                                   bool routingModule);
    static std::string currentAppId();

    bool hasFiniteCoordinate() const;

    nlohmann::json toJson() const;
    // Reads every key but "app_id", which is set again from the running app; throws DecodingError.
    static PositionPostObject fromJson(const nlohmann::json& json);

    bool operator==(const PositionPostObject&) const = default;
};

// The collection's JSON form, both the upload body and the file of unsent records: {"data": [...]}.
std::string positionListJson(const std::vector<PositionPostObject>& records);
// Throws DecodingError when the text is not that form or any record lacks a key.
std::vector<PositionPostObject> decodePositionList(const std::string& text);

}  // namespace palvexa
