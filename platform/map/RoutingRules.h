#pragma once
// What an edge costs under a routing profile: built-in speeds per edge type and profile
// exclusions, then the configuration's rules, later rules overriding earlier ones.
//
// A rule is an object: "filters" (a list of objects; the rule applies to an edge whose properties
// hold every member of at least one filter; no "filters" means every edge), "profiles" (the names
// it applies under; none means every profile), "speed" (metres per second; 0 closes the edge) and
// "delay" (seconds of waiting each time the edge is used).
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/map/NTVariant.h"

namespace platform::routing {

struct EdgeCost {
    double speed = 1.0;        // metres per second; 0 when the profile may not use the edge
    double delay = 0;          // seconds
    bool forwardOnly = false;  // only in the order of its positions
    bool usable() const { return speed > 0; }
};

class RoutingRules {
public:
    // An absent configuration gives the built-in rules; a broken one throws NTException.
    explicit RoutingRules(const NTVariant& config);

    // Known profiles: the built-in ones ("" among them) and every name the rules mention.
    bool knowsProfile(const std::string& profile) const { return profiles_.count(profile) > 0; }
    EdgeCost costOf(const nlohmann::json& properties, const std::string& profile) const;
    // Bends sharper than this many degrees are announced as turns.
    double minTurnAngle() const { return minTurnAngle_; }

private:
    struct Rule {
        std::vector<nlohmann::json> filters;
        std::optional<std::set<std::string>> profiles;
        std::optional<double> speed;
        std::optional<double> delay;
    };
    std::vector<Rule> rules_;
    std::set<std::string> profiles_;
    double minTurnAngle_ = 25;
};

}  // namespace platform::routing
