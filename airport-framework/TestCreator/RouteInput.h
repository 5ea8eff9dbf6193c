#pragma once
// One routing test case as a JSON object: what to route with, from where, through which stops, to
// where, and optionally the positions to feed the guidance along the route. Test tooling reads and
// writes it; the product itself never does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/InLocation.h"
#include "Model/Route/PointToVisit.h"
#include "Model/RouteModel/PMROption.h"

namespace palvexa {

struct RouteInput {
    // A place of the test, routable as it stands.
    struct RoutePoint final : PointToVisit {
        double latValue = 0;
        double lonValue = 0;
        std::int64_t buildingId = 0;
        std::int64_t floorId = 0;  // the level routing takes

        RoutePoint() = default;
        RoutePoint(double lat, double lon, std::int64_t buildingId, std::int64_t floorId)
            : latValue(lat), lonValue(lon), buildingId(buildingId), floorId(floorId) {}

        double lon() const override { return lonValue; }
        double lat() const override { return latValue; }
        std::int64_t level() const override { return floorId; }
        std::int64_t idPoi() const override { return 12345; }
        std::optional<std::string> pat_nombre() const override { return "unknown"; }
        std::int64_t building() const override { return buildingId; }
        bool routable() const override { return true; }

        // "lat", "lon", "buildingId", "floorId".
        nlohmann::ordered_json encode() const;
        // All four required, the ids whole numbers; throws DecodingError otherwise.
        static RoutePoint decode(const nlohmann::json& coded);
    };

    std::optional<std::string> title;
    std::optional<std::string> description;
    PMROption pmrOptions;
    RoutePoint origin;
    std::vector<RoutePoint> waypoints;
    RoutePoint destination;
    std::optional<std::vector<InLocation>> turnByTurnPoints;

    // Origin, waypoints and destination, in order, for the route calculator.
    PointsToVisit pointsToVisit() const;

    // The absent optional keys are left out.
    nlohmann::ordered_json encode() const;
    // "pmrOptions", "origin", "waypoints" and "destination" are required, the rest may be absent or
    // null; unknown keys are ignored. Throws DecodingError on any fault, with no partial record.
    static RouteInput decode(const nlohmann::json& coded);
};

}  // namespace palvexa
