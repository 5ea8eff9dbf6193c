#pragma once
// The piece of a routing result's polyline that one step covers, in the result's projected
// coordinates with z = floor level x 5; measured in the x-y plane.
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Model/Route/GraphProperties.h"
#include "Model/Route/StepPoints.h"
#include "platform/map/NTMapBounds.h"
#include "platform/map/NTRouting.h"
#include "platform/map/NTStyles.h"
#include "platform/map/NTVectorElements.h"

namespace palvexa {

// Floor level of a routing height: z / 5 truncated; none for a height that is no level's.
inline std::optional<int> levelOfHeight(double z) {
    const double level = z / 5;
    // False for NaN and the infinities too.
    if (!(level >= std::numeric_limits<int>::min() && level <= std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(level);
}

struct StepGeometry {
    int buildingID = -1;
    int levelID = 0;
    SpecialStep spStep;
    StepPoints points;
    double totalLong = 0;
    std::optional<platform::NTMapBounds> bbox;

    StepGeometry() = default;
    // Points stIndex to enIndex of the result, both included. No points when stIndex is not below
    // enIndex or either index lies outside the result's points.
    StepGeometry(const platform::NTRoutingResult& route, int stIndex, int enIndex, int buildID, SpecialStep sp);

    // Takes those points into a geometry without points, with their length, bounds and level; for
    // filling a step where it stands.
    void takePoints(const platform::NTRoutingResult& route, int stIndex, int enIndex);

    // Distance from p to the segment a-b and the segment's nearest point (with b's z).
    static std::pair<double, platform::NTMapPos> nearestPointIn(const platform::NTMapPos& p,
                                                                const platform::NTMapPos& a,
                                                                const platform::NTMapPos& b);
    // Share of the step still ahead of pt, which lies on the segment from points[beforeIndex]; 0 for
    // an index past the last point.
    double percentPending(const platform::NTMapPos& pt, int beforeIndex) const;
    // A point just past the first in the direction of the second; none with fewer than two points.
    std::optional<platform::NTMapPos> pointFirstPlusDiferencial() const;
    // The point at that length from the start and the index of the point before it; none without points.
    std::optional<std::pair<platform::NTMapPos, int>> pointToLong(double length) const;
    // The step up to pt, and from pt on, as map lines; out-of-range indices give an empty line.
    std::shared_ptr<platform::NTLine> lineToDrawToPoint(const platform::NTMapPos& pt, int indexBefore,
                                                        std::shared_ptr<platform::NTLineStyle> style) const;
    std::shared_ptr<platform::NTLine> lineToDrawFromPoint(const platform::NTMapPos& pt, int indexBefore,
                                                          std::shared_ptr<platform::NTLineStyle> style) const;

    bool operator==(const StepGeometry&) const = default;
};

}  // namespace palvexa
