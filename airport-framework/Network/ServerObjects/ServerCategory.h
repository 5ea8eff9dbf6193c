#pragma once
// The POI catalogue answer: every category with its subcategories, in the requested language.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace palvexa {

struct ServerCategory {
    struct ServerSubcategory {
        std::string name;
        std::int64_t id = 0;
    };

    std::string name;
    bool featured = false;
    std::optional<std::int64_t> featured_order;
    std::int64_t id = 0;
    std::vector<ServerSubcategory> subcategories;

    // The whole body, a JSON array of categories; DecodingError when any part does not read.
    static std::vector<ServerCategory> decodeList(const std::string& body);
    static ServerCategory fromJson(const nlohmann::json& object);
    // The same keys back, "featured_order" left out when there is none.
    nlohmann::json toJson() const;
};

}  // namespace palvexa
