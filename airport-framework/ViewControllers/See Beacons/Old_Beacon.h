#pragma once
// The older flat beacon record, also a point the map and routing can take, with fixed answers: a
// beacon is never routable and always filed under building 4.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Model/Route/PointInMap.h"

namespace palvexa {

struct Old_Beacon final : MapPoint {
    double latValue = 0;
    double lonValue = 0;
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t levelID = 0;

    // "lat", "lon", "major", "minor", "levelID", all required; DecodingError otherwise.
    static Old_Beacon decode(const nlohmann::json& object);
    nlohmann::ordered_json encode() const;

    double lon() const override { return lonValue; }
    double lat() const override { return latValue; }
    std::int64_t level() const override { return levelID; }
    std::int64_t idPoi() const override { return -999; }
    std::optional<std::string> pat_nombre() const override { return "iBeacon"; }
    std::int64_t building() const override { return 4; }
    bool routable() const override { return false; }
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override;
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override;
};

}  // namespace palvexa
