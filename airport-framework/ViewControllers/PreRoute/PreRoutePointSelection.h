#pragma once
// What the route preview's point selection opens and reads: the search screen, the box of
// candidate POIs, the store the chosen POIs are read from and the user's position. The process's
// own come from processPointSelection (ProcessScreens.h); tests hand in their own.
#include <functional>
#include <memory>
#include <optional>

#include "Model/InLocation.h"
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

struct PreRoutePointSelection {
    // The search screen, offering the user's own position as a choice when asked to.
    std::function<std::shared_ptr<platform::ui::ViewController>(bool userPositionSelectable)> makeSearchScreen;
    // A new box of candidate POIs, telling `opener` what the user does with it.
    std::function<std::shared_ptr<MultiPoiBoxVController>(platform::ui::WeakRef<MultiPoiBoxOpener> opener)> makeBox;
    // Where the POIs the search or a map tap names are read.
    std::function<std::shared_ptr<platform::ManagedObjectContext>()> viewContext;
    std::function<std::optional<InLocation>()> userPosition;
};

// A place of the preview's list as the box reads it: the same place without a marker of its own.
std::shared_ptr<const MapPoint> asMapPoint(std::shared_ptr<const PointToVisit> point);

}  // namespace palvexa
