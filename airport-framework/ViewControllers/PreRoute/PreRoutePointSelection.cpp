/*
 * Lets a place from the preview's list be handed to code that wants a MapPoint. A place that
 * already is one passes through as the same object; another is wrapped in an adapter that shares
 * ownership of it, forwards its data and answers null for both marker styles.
 */
#include "ViewControllers/PreRoute/PreRoutePointSelection.h"

namespace palvexa {

namespace {

// Routing reads only the place; the box never draws these.
class ListedPlace final : public MapPoint {
public:
    explicit ListedPlace(std::shared_ptr<const PointToVisit> place) : place_(std::move(place)) {}
    double lon() const override { return place_->lon(); }
    double lat() const override { return place_->lat(); }
    std::int64_t level() const override { return place_->level(); }
    std::int64_t idPoi() const override { return place_->idPoi(); }
    std::optional<std::string> pat_nombre() const override { return place_->pat_nombre(); }
    std::int64_t building() const override { return place_->building(); }
    bool routable() const override { return place_->routable(); }
    std::string iconName() const override { return place_->iconName(); }
    std::shared_ptr<_Poi> storedPoi() const override { return place_->storedPoi(); }
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override { return nullptr; }
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t) const override { return nullptr; }

private:
    std::shared_ptr<const PointToVisit> place_;
};

}  // namespace

std::shared_ptr<const MapPoint> asMapPoint(std::shared_ptr<const PointToVisit> point) {
    // `point` must not be null: the cast yields null for it too, and the wrapper built instead
    // would dereference it on the first read.
    if (auto mapPoint = std::dynamic_pointer_cast<const MapPoint>(point)) return mapPoint;
    return std::make_shared<ListedPlace>(std::move(point));
}

}  // namespace palvexa
