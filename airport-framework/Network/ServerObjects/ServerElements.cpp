/*
 * Flattens GeoJSON features into element records. Each feature's position comes from its geometry,
 * its identity, placement and subcategory codes come from its properties, and its type from the
 * feature itself. The first value that does not read throws out of decode, so callers get either
 * the full list or nothing.
 */
#include "Network/ServerObjects/ServerElements.h"

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {

namespace {

ServerElements::Element elementFrom(const nlohmann::json& json) {
    const auto& element = strict::asObject(json, "element");
    const auto& geometry = strict::object(element, "geometry");
    const auto& properties = strict::object(element, "properties");
    ServerElements::Element result;
    // A list of any length is accepted, even an empty one; only the entries' type is checked.
    for (const auto& number : strict::array(geometry, "coordinates")) {
        result.coordinates.push_back(strict::asNumber(number, "coordinates"));
    }
    result.id = strict::string(properties, "id");
    result.priority = strict::integer(properties, "priority");
    result.building = strict::integer(properties, "building");
    result.level = strict::integer(properties, "level");
    for (const auto& code : strict::array(properties, "subcategories")) {
        // A whole floating-point code is accepted too: 12.0 is stored as 12, while 12.5 throws.
        result.subcategories.push_back(strict::asInteger(code, "subcategories"));
    }
    result.type = strict::string(element, "type");
    return result;
}

}  // namespace

ServerElements ServerElements::decode(const std::string& body) {
    const auto json = strict::parse(body);
    const auto& object = strict::asObject(json, "element points");
    ServerElements elements;
    for (const auto& element : strict::array(object, "features")) elements.features.push_back(elementFrom(element));
    elements.type = strict::string(object, "type");
    return elements;
}

}  // namespace palvexa
