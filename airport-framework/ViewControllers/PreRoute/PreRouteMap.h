#pragma once
// What the route preview asks of the shared map: to hold it in the preview's containers, to hand it
// the taps on POI markers, to draw a route as the preview, to clear that drawing, and to hide its two
// floating buttons while stops are edited. The shared map controller answers it.
#include <memory>

namespace platform::ui {
class View;
}

namespace palvexa {

struct Route;
class VectorObjectClickDelegate;

class PreRouteMap {
public:
    virtual ~PreRouteMap() = default;
    // Places the map's view in `mapContainer` and its visible-area view in `visibleContainer`, and
    // shows the pre-route layer.
    virtual void catchMap(platform::ui::View& mapContainer, platform::ui::View& visibleContainer) = 0;
    virtual void leaveMap() = 0;
    // Taps on POI markers go to `delegate` until another screen takes the map.
    virtual void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) = 0;
    // Pre-route mode with the route drawn.
    virtual void startPreRoute(const Route& route) = 0;
    // Empties the pre-route layer.
    virtual void clearPreRoute() = 0;
    virtual void setTwoButtonsHidden(bool hidden) = 0;
};

}  // namespace palvexa
