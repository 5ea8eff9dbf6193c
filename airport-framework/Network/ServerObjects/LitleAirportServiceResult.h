#pragma once
// The read API's answer to "which airport buildings stand behind this positioning-kit building".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/map/NTGeometry.h"

namespace palvexa {

struct BuildingLite {
    struct Geofence {
        using Coordinates = std::vector<std::vector<std::vector<std::vector<double>>>>;
        Coordinates coordinates;
        std::string type;
        // The outline, when the reader makes a multipolygon of it.
        std::shared_ptr<platform::NTMultiPolygonGeometry> geometry;
    };

    std::string id;
    std::string orbena_id;
    std::map<std::string, std::string> levels;  // kit floor to airport level
    std::optional<Geofence> geofence;
};

struct LitleAirportServiceResult {
    std::vector<BuildingLite> buildings;
    std::string icao_code;

    // The whole body; DecodingError when any part does not read.
    static LitleAirportServiceResult decode(const std::string& body);
};

}  // namespace palvexa
