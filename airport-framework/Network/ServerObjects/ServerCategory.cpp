/*
 * Converts catalogue categories between JSON and records. Decoding walks the top-level array and
 * builds each category with its subcategories through the strict helpers, so a single bad entry
 * throws and no partial list is returned. Writing uses the same keys, so its output can be read
 * back by fromJson.
 */
#include "Network/ServerObjects/ServerCategory.h"

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {

std::vector<ServerCategory> ServerCategory::decodeList(const std::string& body) {
    const auto json = strict::parse(body);
    std::vector<ServerCategory> categories;
    for (const auto& element : strict::asArray(json, "catalogue")) categories.push_back(fromJson(element));
    return categories;
}

ServerCategory ServerCategory::fromJson(const nlohmann::json& json) {
    const auto& object = strict::asObject(json, "category");
    // The initializers follow the field order of the struct. Only featured_order may be missing or
    // null.
    ServerCategory category{strict::string(object, "name"),
                            strict::boolean(object, "featured"),
                            strict::optionalInteger(object, "featured_order"),
                            strict::integer(object, "id"),
                            {}};
    for (const auto& element : strict::array(object, "subcategories")) {
        const auto& subcategory = strict::asObject(element, "subcategory");
        category.subcategories.push_back({strict::string(subcategory, "name"), strict::integer(subcategory, "id")});
    }
    return category;
}

nlohmann::json ServerCategory::toJson() const {
    // Starting from an explicit empty array makes a category without subcategories write [], which
    // the reader requires, instead of leaving the key out.
    nlohmann::json json{{"name", name}, {"featured", featured}, {"id", id}, {"subcategories", nlohmann::json::array()}};
    if (featured_order) json["featured_order"] = *featured_order;
    for (const auto& subcategory : subcategories) {
        json["subcategories"].push_back({{"name", subcategory.name}, {"id", subcategory.id}});
    }
    return json;
}

}  // namespace palvexa
