/*
 * Reads the routing settings out of JSON text, adds delay rules for control waits and writes the
 * result back as text. Rules pass through as raw JSON objects, so their content is not interpreted
 * here. Waits have to be added between reading and writing, as the text is a snapshot.
 */
#include "Model/RouteModel/RouteConfig.h"

#include <cmath>

namespace palvexa {

namespace {

std::optional<double> numberAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

}  // namespace

RouteConfig RouteConfig::fromData(const std::string& bytes) {
    auto json = nlohmann::json::parse(bytes);
    // Any other top-level value counts as an empty object and so ends as missing rules below.
    if (!json.is_object()) json = nlohmann::json::object();
    RouteConfig config;
    config.zsensitivity = numberAt(json, "zsensitivity");
    config.min_updownangle = numberAt(json, "min_updownangle");
    config.min_turnangle = numberAt(json, "min_turnangle");
    config.tesselationdistance = numberAt(json, "tesselationdistance");
    if (const auto flag = json.find("pathstraightening"); flag != json.end() && flag->is_boolean())
        config.pathstraightening = flag->get<bool>();
    const auto rules = json.find("rules");
    if (rules == json.end() || !rules->is_array()) throw ConfigError::RulesMising;
    for (const auto& rule : *rules) {
        if (!rule.is_object()) throw ConfigError::RulesMising;
        config.rules.push_back(rule);
    }
    return config;
}

void RouteConfig::updateControls(const AirportControls& controls, std::optional<double> airportDefaultWait,
                                 double nowSince1970) {
    for (const auto& control : controls.controls) {
        const double wait = control.currentWait(nowSince1970);
        // The router refuses a whole configuration over one bad delay, so a bad server value adds no rule.
        if (!std::isfinite(wait) || wait < 0) continue;
        // With a default of 300, a wait of 300 adds nothing and one of 420 adds a delay of 420.
        // Rules are appended, so a second call would add them again.
        if (airportDefaultWait && wait == *airportDefaultWait) continue;
        rules.push_back({{"filters", nlohmann::json::array({{{"control_id", control.id}, {"type", "control_link"}}})},
                         {"delay", wait}});
    }
}

std::string RouteConfig::data() const {
    nlohmann::json json{{"rules", rules}};
    // These tests ask whether a value is present, so a stored 0 or false is still written.
    if (zsensitivity) json["zsensitivity"] = *zsensitivity;
    if (pathstraightening) json["pathstraightening"] = *pathstraightening;
    if (min_updownangle) json["min_updownangle"] = *min_updownangle;
    if (min_turnangle) json["min_turnangle"] = *min_turnangle;
    if (tesselationdistance) json["tesselationdistance"] = *tesselationdistance;
    return json.dump();
}

}  // namespace palvexa
