#pragma once
// The airport's routing configuration ("config.json") as far as routing reads and writes it, with
// the current control waits added as delay rules before it reaches the router.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/Controls.h"

namespace palvexa {

struct RouteConfig {
    enum class ConfigError { RulesMising = 0 };

    std::optional<double> zsensitivity;
    std::optional<bool> pathstraightening;
    std::optional<double> min_updownangle;
    std::optional<double> min_turnangle;
    std::vector<nlohmann::json> rules;  // each kept as read
    std::optional<double> tesselationdistance;

    // Throws nlohmann::json::parse_error for bytes that are no JSON, ConfigError::RulesMising when
    // "rules" is missing or not a list of objects. Optional members of another type are dropped.
    static RouteConfig fromData(const std::string& bytes);

    // Adds a delay rule for every control whose current wait differs from the airport's default
    // (every control without one). Only finite, non-negative waits become rules.
    void updateControls(const AirportControls& controls, std::optional<double> airportDefaultWait, double nowSince1970);

    // Compact JSON of the six members; other members of the file are not written back.
    std::string data() const;
};

}  // namespace palvexa
