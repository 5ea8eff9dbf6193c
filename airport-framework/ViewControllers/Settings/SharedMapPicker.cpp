/*
 * Lends the shared map to the place picker and answers its questions about what the map shows. The
 * methods lock a weak reference to the map, so once the map is gone the queries return empty and
 * the commands do nothing. catchMap moves the map under the picker and installs a tap forwarder;
 * leaveMap releases that forwarder and detaches the map again, leaving it without a parent until
 * some screen adopts it.
 */
#include "ViewControllers/Settings/SharedMapPicker.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Position/AirportBuildings.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/MapContainers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Traits.h"

namespace palvexa {

// Marker taps arrive inside the map kit's listener: the picker hears of them after it returns.
class SharedMapPicker::PoiTaps final : public VectorObjectClickDelegate {
public:
    explicit PoiTaps(std::weak_ptr<PickerPoiTaps> picker) : picker_(std::move(picker)) {}
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string&) override {
        // The picker is locked only when the queued block runs, so one that closes in between
        // misses the tap instead of being kept alive by it.
        platform::onMain([picker = picker_, id, marker] {
            if (const auto shown = picker.lock()) shown->poiClicked(id, marker);
        });
    }
    void plcClicked(std::int64_t, std::shared_ptr<platform::NTMarker>) override {}

private:
    std::weak_ptr<PickerPoiTaps> picker_;
};

std::optional<std::int64_t> SharedMapPicker::buildingID() const {
    const auto map = map_.lock();
    return map ? map->buildingID() : std::nullopt;
}

std::optional<std::int64_t> SharedMapPicker::floorID() const {
    const auto map = map_.lock();
    return map ? map->floorID() : std::nullopt;
}

std::optional<std::pair<double, double>> SharedMapPicker::wgs84At(platform::ui::Point point) const {
    const auto map = map_.lock();
    const auto view = map ? map->mapView() : nullptr;
    if (!view) return std::nullopt;
    // The picker speaks in points and the map view in pixels: at scale 3, the point (100, 200) is
    // looked up as (300, 600).
    const double scale = platform::ui::Screen::main().scale();
    const auto onMap = view->screenToMap({point.x * scale, point.y * scale});
    const auto wgs84 = view->getOptions()->getBaseProjection()->toWgs84(onMap);
    return std::pair(wgs84.getX(), wgs84.getY());
}

bool SharedMapPicker::buildingContainsPoint(std::int64_t building, double lon, double lat) const {
    const auto map = map_.lock();
    const auto store = map ? map->airportStore() : nullptr;
    const auto airport = map ? map->currentAirport() : nullptr;
    // A building the open airport doesn't list counts as outside before any outline is looked up,
    // and so does a listed one whose outline is missing or null.
    if (!store || !airport || !airport->buildingFrom(building)) return false;
    const auto& outlines = store->airportBuilGeoForID();
    const auto outline = outlines.find(building);
    return outline != outlines.end() && outline->second && outlineContains(*outline->second, lon, lat);
}

void SharedMapPicker::catchMap(platform::ui::ViewController& picker, platform::ui::View& container,
                               platform::ui::View& visibleContainer, std::weak_ptr<PickerPoiTaps> taps) {
    const auto map = map_.lock();
    if (!map) return;
    // The holder lets go first, while the map is still its own; the parent check then detaches
    // whatever remains, and does all the work when there is no holder. The map must be without a
    // parent before addChild adopts it.
    if (holder_) holder_->giveUpMap(*map);
    if (map->parent()) map->removeFromParent();
    picker.addChild(map);
    placeSharedMap(*map, container, visibleContainer);
    taps_ = std::make_shared<PoiTaps>(std::move(taps));
    map->setPoiClickDelegate(taps_);
}

void SharedMapPicker::leaveMap() {
    // Released before the map is looked up, so the forwarder goes even when the map is already
    // gone.
    taps_.reset();
    const auto map = map_.lock();
    if (!map) return;
    map->visibleDummyView->removeFromSuperview();
    // Asks for the view only if it is loaded, as detaching must not cause one to be built.
    if (auto* view = map->viewIfLoaded()) view->removeFromSuperview();
    map->removeFromParent();
}

void SharedMapPicker::showPosition(const Form::Position& position) {
    const auto map = map_.lock();
    if (!map) return;
    // Building and level are chosen even while the map has no view; only the centring, done at
    // once with a duration of 0, needs one.
    map->selectTerminal(position.buildingId, position.levelId, {});
    if (const auto view = map->mapView())
        focusOn(view->getOptions()->getBaseProjection()->fromWgs84({position.lon, position.lat}), 0);
}

void SharedMapPicker::setInfoButtonEnabled(bool enabled) {
    if (const auto map = map_.lock()) map->infoButton->setEnabled(enabled);
}

std::shared_ptr<_Poi> SharedMapPicker::poiWithId(std::int64_t idPoi) const {
    const auto map = map_.lock();
    const auto store = map ? map->airportStore() : nullptr;
    if (!store) return nullptr;
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == idPoi;
    const auto found = store->container().viewContext()->fetch(request);
    // A failed fetch and an empty one both give null. The request sets no order, so among
    // duplicates of an id whichever comes first is returned.
    return found && !found->empty() ? found->front() : nullptr;
}

void SharedMapPicker::focusOn(const platform::NTMapPos& position, double seconds) {
    const auto map = map_.lock();
    const auto view = map ? map->mapView() : nullptr;
    if (view) view->setFocusPos(position, seconds);
}

}  // namespace palvexa
