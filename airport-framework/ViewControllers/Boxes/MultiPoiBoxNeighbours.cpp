/*
 * Binds the box to the process's own objects by wrapping each one in a small adapter or callback.
 * The shared map and the user's position are looked up when the box asks for them, while the
 * services behind the detail screen are built once, when process() runs, and kept by the maker.
 */
#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"

#include "Model/DataManager.h"
#include "Module/DefaultNeighbours.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/PoiDetailsForBox.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"

namespace palvexa {

namespace {

// The shared map controller's selection, whose members are not virtual, as the box calls it.
class SharedMapForBox final : public BoxMap {
public:
    // The adapter shares ownership, so the map controller lives at least as long as the box can
    // call it.
    explicit SharedMapForBox(std::shared_ptr<MainMapVController> map) : map_(std::move(map)) {}
    void selectPoi(std::shared_ptr<const MapPoint> poi) override { map_->selectPoi(std::move(poi)); }
    void unselectingPoi() override { map_->unselectingPoi(); }

private:
    std::shared_ptr<MainMapVController> map_;
};

}  // namespace

MultiPoiBoxNeighbours MultiPoiBoxNeighbours::process() {
    MultiPoiBoxNeighbours neighbours;
    neighbours.dataManager = DataManager::shared().shared_from_this();
    neighbours.userPosition = [] { return processLocationService()->userPosition(); };
    neighbours.routeSources = RouteCalculator::locationSources(neighbours.userPosition);
    neighbours.sharedMap = [] { return std::make_shared<SharedMapForBox>(MainMapVController::sharedMapVC()); };
    neighbours.makePoiDetails = [services = PoisDetailsViewController::openingDetails(SearchServices::process())](
                                    const MapPoints& pois) -> std::shared_ptr<BoxPoiDetails> {
        return PoiDetailsForBox::make(services, pois);
    };
    // The settings object lives just for the duration of the call, so deleteSavedParkingSpot gets
    // a pointer valid until it returns.
    neighbours.deleteParkingSpot = [] {
        SharedMapSettings map(MainMapVController::sharedInstance());
        deleteSavedParkingSpot(&map);
    };
    return neighbours;
}

}  // namespace palvexa
