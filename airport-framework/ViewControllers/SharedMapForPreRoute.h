#pragma once
// The shared map controller as the route preview borrows it: its map view and overlay in the
// preview's containers, the route drawn in the controller's pre-route mode. Main queue only.
#include <memory>

#include "ViewControllers/PreRoute/PreRouteMap.h"

namespace palvexa {

class MainMapVController;

class SharedMapForPreRoute final : public PreRouteMap {
public:
    explicit SharedMapForPreRoute(std::shared_ptr<MainMapVController> map) : map_(std::move(map)) {}

    void catchMap(platform::ui::View& mapContainer, platform::ui::View& visibleContainer) override;
    // Only while the preview's containers still hold the views: the map screen may have caught them.
    void leaveMap() override;
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) override;
    void startPreRoute(const Route& route) override;
    void clearPreRoute() override;
    void setTwoButtonsHidden(bool hidden) override;

private:
    std::shared_ptr<MainMapVController> map_;
    platform::ui::View* mapContainer_ = nullptr;
    platform::ui::View* visibleContainer_ = nullptr;
};

}  // namespace palvexa
