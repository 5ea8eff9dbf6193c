#pragma once
// The element-points answer: one airport's points that are not POIs, as GeoJSON points.
#include <cstdint>
#include <string>
#include <vector>

namespace palvexa {

struct ServerElements {
    struct Element {
        std::vector<double> coordinates;  // wire order: longitude first
        std::string id;
        std::int64_t priority = 0;
        std::int64_t building = 0;
        std::int64_t level = 0;
        std::vector<std::int64_t> subcategories;
        std::string type;
    };

    std::vector<Element> features;
    std::string type;

    // The whole body; DecodingError when any element does not read.
    static ServerElements decode(const std::string& body);
};

}  // namespace palvexa
