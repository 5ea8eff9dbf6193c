#pragma once
// A link's direction rule (its origin): absent or "both" runs both ways, "source" only from source
// to destination, "target" only from destination to source; any other text gives no edge at all.
#include <optional>
#include <string>

inline bool isTwoWay(const std::optional<std::string>& origin) { return !origin || *origin == "both"; }
inline bool runsForward(const std::optional<std::string>& origin) { return isTwoWay(origin) || *origin == "source"; }
inline bool runsBackward(const std::optional<std::string>& origin) { return isTwoWay(origin) || *origin == "target"; }
