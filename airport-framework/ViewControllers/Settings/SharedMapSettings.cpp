/*
 * Answers the settings screens from the shared map and wires up the set of neighbours they are
 * built with. The map is locked anew on each call and never kept, so the answers follow whatever
 * it shows at that moment and turn empty once it is gone.
 */
#include "ViewControllers/Settings/SharedMapSettings.h"

#include "Model/Other Models/CustomLocation.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Settings/SharedMapPicker.h"

namespace palvexa {

SettingsNeighbours SharedMapSettings::neighboursOver(std::weak_ptr<MainMapVController> map,
                                                     std::shared_ptr<SharedMapHolder> holder,
                                                     std::shared_ptr<const RouteOptionSource> routeOption,
                                                     std::shared_ptr<CustomLocationOpener> mapScreen) {
    auto settings = std::make_shared<SharedMapSettings>(map);
    // One object fills the first four places, in the field order of SettingsNeighbours: map,
    // location, maps and parkingMarker. It took a copy of the weak pointer above, because the
    // picker's line moves the original away.
    return {settings,
            settings,
            settings,
            settings,
            std::make_shared<MapPlacePicker>(std::make_shared<SharedMapPicker>(std::move(map), std::move(holder))),
            std::move(routeOption),
            std::move(mapScreen)};
}

std::shared_ptr<_Airport> SharedMapSettings::openAirport() const {
    const auto map = map_.lock();
    return map ? map->currentAirport() : nullptr;
}

std::optional<std::int64_t> SharedMapSettings::shownBuilding() const {
    const auto map = map_.lock();
    return map ? map->buildingID() : std::nullopt;
}

std::optional<std::int64_t> SharedMapSettings::shownFloor() const {
    const auto map = map_.lock();
    return map ? map->floorID() : std::nullopt;
}

std::shared_ptr<platform::ui::ViewController> SharedMapSettings::sharedMapController() { return map_.lock(); }

std::optional<InLocation> SharedMapSettings::userPosition() const {
    const auto map = map_.lock();
    return map ? map->userPosition() : std::nullopt;
}

void SharedMapSettings::removeParkingSpotMarker() {
    // Takes away only the marker, found by its fixed id; the saved spot is not touched here.
    if (const auto map = map_.lock()) map->removeMarker(CustomLocation::kParkingId);
}

}  // namespace palvexa
