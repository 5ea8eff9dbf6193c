#pragma once
// Whoever opens the selected-POI box: told when the box closes, when its detail screen asks for a
// route (explore mode, the map screen) and which point the user confirmed (preRoute mode, the route
// preview's picker). The box holds it weakly: the opener owns the box.
#include <memory>

#include "Model/Route/PointInMap.h"
#include "platform/ui/Object.h"

namespace palvexa {

class RouteButton;

class MultiPoiBoxOpener : public virtual platform::ui::Lifetime {
public:
    virtual ~MultiPoiBoxOpener() = default;
    virtual void boxClosed() = 0;
    // The route button of the detail screen more info opened, in explore mode.
    virtual void routeRequested(RouteButton& button) = 0;
    // The point confirmed in preRoute mode; the box closes right after.
    virtual void poiSelected(std::shared_ptr<const MapPoint> point) = 0;
};

}  // namespace palvexa
