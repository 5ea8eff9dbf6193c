#include "ViewControllers/Map/MapContainers.h"

#include "ViewControllers/Map/MainMapVController.h"

namespace palvexa {

void placeSharedMap(MainMapVController& map, platform::ui::View& mapContainer, platform::ui::View& visibleContainer) {
    // Sized before they are added, so their autoresizing follows the new containers.
    const auto mapView = map.view();
    mapView->setFrame(mapContainer.bounds());
    mapView->setAutoresizingMask(platform::ui::kFlexibleWidth | platform::ui::kFlexibleHeight);
    mapContainer.addSubview(mapView);
    map.visibleDummyView->setFrame(visibleContainer.bounds());
    visibleContainer.addSubview(map.visibleDummyView);
}

}  // namespace palvexa
