#pragma once
// The shared map controller as the route preview borrows it, as the demo host connects it: its
// view and visible-area view in the preview's containers, the route drawn in pre-route mode.
#include <memory>

#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/PreRoute/PreRouteMap.h"

class SharedPreRouteMap : public palvexa::PreRouteMap {
public:
    void catchMap(platform::ui::View& mapContainer, platform::ui::View& visibleContainer) override;
    void leaveMap() override;
    void startPreRoute(const palvexa::Route& route) override;
    void clearPreRoute() override;
    void setTwoButtonsHidden(bool hidden) override;

private:
    std::shared_ptr<palvexa::MainMapVController> map_;
};

// Puts the shared map's view into `mapContainer` and its visible-area view into
// `visibleContainer`, filling them; answers the map.
std::shared_ptr<palvexa::MainMapVController> borrowSharedMap(platform::ui::View& mapContainer,
                                                             platform::ui::View& visibleContainer);
// Takes the map's two views out of where they were borrowed.
void returnSharedMap(palvexa::MainMapVController& map);
