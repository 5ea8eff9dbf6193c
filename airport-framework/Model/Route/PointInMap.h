#pragma once
// Points the map draws as markers, in their normal and their selected look. Selected points are
// handed around as `MapPoint`s: places to visit that also know their markers.
#include <cstdint>
#include <memory>
#include <vector>

#include "Model/Route/PointToVisit.h"
#include "platform/map/NTStyles.h"

namespace palvexa {

class PointInMap {
public:
    virtual ~PointInMap() = default;
    // No style draws no marker.
    virtual std::shared_ptr<platform::NTMarkerStyle> poiStyle() const = 0;
    virtual std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const = 0;
};

class MapPoint : public PointToVisit, public PointInMap {};

using MapPoints = std::vector<std::shared_ptr<const MapPoint>>;

}  // namespace palvexa
