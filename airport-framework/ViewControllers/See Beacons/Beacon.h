#pragma once
// A positioning beacon as a GeoJSON feature of the beacon data. Its building is the key a drawer
// files it under; "floor_id" is the floor as the data gives it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace palvexa {

struct Beacon {
    struct Property {
        std::int64_t id = 0;
        std::int64_t floor_id = 0;
        std::optional<std::string> last_listened;
        std::string major;  // kept as received
        std::string minor;
        std::string type;
        std::optional<std::string> uuid;
    };
    struct Geometry {
        std::vector<double> coordinates;  // longitude, latitude
    };

    std::string type;
    Property properties;
    Geometry geometry;

    // Unknown keys are ignored; a missing or mistyped required key throws DecodingError.
    static Beacon decode(const nlohmann::json& feature);
    // Absent optional members are left out.
    nlohmann::ordered_json encode() const;
    // The features of a GeoJSON feature collection's text; DecodingError when one does not read.
    static std::vector<Beacon> decodeFeatureList(const std::string& featureCollection);
};

}  // namespace palvexa
