#pragma once
// What the route preview's point selection opens and reads: the search screen, the box of candidate
// POIs and the store the chosen POIs are read from. The process's own come from processPointSelection
// (ProcessScreens.h); tests hand in their own.
#include <memory>

#include "Model/Route/PointInMap.h"
#include "ViewControllers/Boxes/MultiPoiBoxOpener.h"
#include "platform/ui/Object.h"

namespace platform {
class ManagedObjectContext;
}
namespace platform::ui {
class ViewController;
}

namespace palvexa {

class MultiPoiBoxVController;

class PreRoutePointSelection {
public:
    virtual ~PreRoutePointSelection() = default;
    // The search screen, offering the user's own position as a choice when asked to; none pushes
    // nothing.
    virtual std::shared_ptr<platform::ui::ViewController> makeSearchScreen(bool userPositionSelectable) = 0;
    // A new box of candidate POIs, telling `opener` what the user does with it.
    virtual std::shared_ptr<MultiPoiBoxVController> makeBox(platform::ui::WeakRef<MultiPoiBoxOpener> opener) = 0;
    // Where the POIs the search or a map tap names, and the stored POIs of map points, are read; none
    // reads none.
    virtual std::shared_ptr<platform::ManagedObjectContext> viewContext() const = 0;
};

// A place of the preview's list as the box reads it: the same place without a marker of its own.
std::shared_ptr<const MapPoint> asMapPoint(std::shared_ptr<const PointToVisit> point);

}  // namespace palvexa
