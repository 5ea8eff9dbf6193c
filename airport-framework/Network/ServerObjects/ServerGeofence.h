#pragma once
// The geofencing answer: one airport's geofences, with their messages, show rule, daily window and
// multipolygon outline, flattened from GeoJSON features.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {

// A feature whose rule list is empty has no show frequency.
class GeoServerError : public DecodingError {
public:
    enum class Case { frecuency };
    explicit GeoServerError(Case which) : DecodingError("geofence without rules: no frequency"), which(which) {}
    Case which;
};

struct ServerGeofence {
    struct GeofenceFromServer {
        std::vector<std::uint8_t> geometry;  // compact GeoJSON text {"type", "coordinates"}
        std::int64_t id = 0;
        std::string name;
        std::int64_t level = 0;
        std::int64_t building = 0;
        std::optional<std::string> poi_id;
        std::optional<std::string> message;
        std::string category;
        std::string frequency;
        std::optional<std::string> startDate;
        std::optional<std::string> endDate;
        std::optional<std::string> startTime;
        std::optional<std::string> endTime;

        static GeofenceFromServer fromJson(const nlohmann::json& feature);
        std::string geometryText() const { return {geometry.begin(), geometry.end()}; }
    };

    std::vector<GeofenceFromServer> features;
    std::string type;

    // The whole body; DecodingError (GeoServerError for a feature without rules) when any part
    // does not read.
    static ServerGeofence decode(const std::string& body);
    // One line for the console.
    std::string description() const;
};

}  // namespace palvexa
