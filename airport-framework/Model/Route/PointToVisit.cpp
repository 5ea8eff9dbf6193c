/*
 * Presents a stored POI as a place to visit by wrapping it in an adapter that is handed out as the
 * base class. Each getter reads the POI at the time of the call, so no field is copied up front.
 */
#include "Model/Route/PointToVisit.h"

#include "Common/Constants.h"
#include "Model/_Poi.h"

namespace palvexa {

namespace {

class StoredPoiToVisit final : public PointToVisit {
public:
    explicit StoredPoiToVisit(std::shared_ptr<_Poi> poi) : poi_(std::move(poi)) {}
    double lon() const override { return poi_->lon(); }
    double lat() const override { return poi_->lat(); }
    std::int64_t level() const override { return poi_->level(); }
    std::int64_t idPoi() const override { return poi_->idPoi(); }
    std::optional<std::string> pat_nombre() const override { return poi_->pat_nombre(); }
    std::int64_t building() const override { return poi_->building(); }
    bool routable() const override { return poi_->routable(); }
    // The map's marker picture of its first subcategory.
    std::string iconName() const override { return Constants::iconBaseOf(poi_->subcategori_0()) + "-mk"; }
    std::shared_ptr<_Poi> storedPoi() const override { return poi_; }

private:
    // Shared ownership keeps the POI object alive as long as the place; it must not be null, since
    // the getters dereference it.
    std::shared_ptr<_Poi> poi_;
};

}  // namespace

std::shared_ptr<const PointToVisit> pointToVisit(std::shared_ptr<_Poi> poi) {
    return std::make_shared<StoredPoiToVisit>(std::move(poi));
}

}  // namespace palvexa
