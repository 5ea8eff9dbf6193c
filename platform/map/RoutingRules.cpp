/*
 * Keeps an ordered list of rules and derives from it what an edge costs for a profile. The
 * constructor puts the built-in rules first and appends those of the configuration; costOf goes
 * through them in that order and lets later matches overwrite earlier ones, so the configuration
 * prevails. Speed and delay are overwritten separately, and a rule that gives one leaves the other
 * as it was. A malformed configuration ends construction with an NTException.
 */
#include "platform/map/RoutingRules.h"

#include <cmath>
#include <optional>

#include "platform/map/NTExceptionWrapper.h"

namespace platform::routing {

namespace {
using nlohmann::json;

[[noreturn]] void fail(const std::string& what) { throw NTException("routing configuration: " + what); }

json typeFilter(const char* type) { return json{{"type", type}}; }

double nonNegative(const json& value, const char* member) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        fail(std::string("\"") + member + "\" is not a number of 0 or more");
    return value.get<double>();
}

// Edge properties are read as text by the product (a "control_id" of 12 reads "12"), so a text
// and a number with that text are the same value here.
std::optional<std::string> scalarText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

// Each member of the filter must be met, while properties the filter does not name are ignored. A
// filter without members therefore matches any edge.
bool matches(const json& filter, const json& properties) {
    for (const auto& member : filter.items()) {
        auto found = properties.find(member.key());
        if (found == properties.end()) return false;
        // Plain equality comes first because it covers lists, objects and null, which have no text
        // here, and lets 12 equal 12.0, whose texts differ.
        if (*found == member.value()) continue;
        auto a = scalarText(*found), b = scalarText(member.value());
        if (!a || !b || *a != *b) return false;
    }
    return true;
}
}  // namespace

RoutingRules::RoutingRules(const NTVariant& config) {
    // Speeds of the edge types, in metres per second along the edge (a floor is 5 m high).
    const std::pair<const char*, double> speeds[] = {{"escalator_o", 0.5}, {"escalator_m", 0.5},      {"elevator", 0.5},
                                                     {"ramp", 0.75},       {"rolling_corridor", 1.5}, {"bus", 8.0},
                                                     {"train", 12.0}};
    for (const auto& [type, speed] : speeds) rules_.push_back({{typeFilter(type)}, std::nullopt, speed, std::nullopt});
    // The reduced-mobility profiles never take stairs; lifts are always allowed; escalators and
    // mechanical ramps (ramps and rolling corridors) only where the profile says so.
    const std::pair<const char*, std::vector<const char*>> closed[] = {
        {"pmr_1", {"escalator_o", "escalator_m", "ramp", "rolling_corridor"}},
        {"pmr_2", {"escalator_o", "escalator_m"}},
        {"pmr_3", {"escalator_o", "ramp", "rolling_corridor"}},
        {"pmr_4", {"escalator_o"}},
    };
    profiles_.insert("");
    for (const auto& [profile, types] : closed) {
        // These rules have to follow the speeds above: for pmr_4 an edge of type escalator_o first
        // gets 0.5 and then 0. In the opposite order the closing would be lost.
        Rule rule{{}, std::set<std::string>{profile}, 0.0, std::nullopt};
        for (const char* type : types) rule.filters.push_back(typeFilter(type));
        rules_.push_back(std::move(rule));
        profiles_.insert(profile);
    }

    if (config.isAbsent()) return;
    const json& root = config.json();
    if (!root.is_object()) fail("not an object");
    if (auto angle = root.find("min_turnangle"); angle != root.end()) {
        minTurnAngle_ = nonNegative(*angle, "min_turnangle");
        if (minTurnAngle_ > 180) fail("\"min_turnangle\" is above 180");
    }
    auto rules = root.find("rules");
    if (rules == root.end()) return;
    if (!rules->is_array()) fail("\"rules\" is not a list");
    for (const json& item : *rules) {
        if (!item.is_object()) fail("a rule is not an object");
        Rule rule;
        if (auto filters = item.find("filters"); filters != item.end()) {
            if (!filters->is_array()) fail("a rule's \"filters\" is not a list");
            for (const json& filter : *filters) {
                if (!filter.is_object()) fail("a filter is not an object");
                rule.filters.push_back(filter);
            }
            // A rule without "filters" applies to every edge, but one with an empty list applies
            // to none. Both would reach costOf as an empty list, so the second kind is dropped
            // here, before its profile names are recorded.
            if (rule.filters.empty()) continue;  // matches no edge
        }
        if (auto names = item.find("profiles"); names != item.end()) {
            if (!names->is_array()) fail("a rule's \"profiles\" is not a list");
            // The set is created even for an empty list, and the rule then fits no profile.
            // Without the member it stays unset, and the rule holds for every profile.
            rule.profiles.emplace();
            for (const json& name : *names) {
                if (!name.is_string()) fail("a profile name is not text");
                rule.profiles->insert(name.get<std::string>());
                profiles_.insert(name.get<std::string>());
            }
        }
        if (auto speed = item.find("speed"); speed != item.end()) rule.speed = nonNegative(*speed, "speed");
        if (auto delay = item.find("delay"); delay != item.end()) rule.delay = nonNegative(*delay, "delay");
        rules_.push_back(std::move(rule));
    }
}

EdgeCost RoutingRules::costOf(const json& properties, const std::string& profile) const {
    EdgeCost cost;
    auto type = properties.find("type");
    if (type != properties.end() && type->is_string()) {
        const auto& text = type->get_ref<const std::string&>();
        // The direction follows from the type alone; neither the rules nor the profile change it.
        cost.forwardOnly = text == "oneway_opening" || text == "escalator_m";
    }
    for (const Rule& rule : rules_) {
        if (rule.profiles && !rule.profiles->count(profile)) continue;
        // Filters are alternatives, so one match is enough, and a rule without filters applies at
        // once.
        bool applies = rule.filters.empty();
        for (const json& filter : rule.filters)
            if (matches(filter, properties)) {
                applies = true;
                break;
            }
        if (!applies) continue;
        // For pmr_1 a ramp goes from 0.75 to 0. A configured rule for ramps with speed 1 and no
        // profiles would then raise it to 1, for that profile as well.
        if (rule.speed) cost.speed = *rule.speed;
        if (rule.delay) cost.delay = *rule.delay;
    }
    return cost;
}

}  // namespace platform::routing
