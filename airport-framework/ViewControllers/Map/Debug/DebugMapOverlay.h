#pragma once
// What the debug listeners need of the shared map: its map view and the touch pass-through
// overlay that floats over it (the map controller's `visibleDummyView`).
#include <memory>
#include <string>

#include "platform/map/NTMapPos.h"
#include "platform/map/NTMapView.h"
#include "platform/ui/View.h"

namespace palvexa {

class DebugMapOverlay {
public:
    virtual ~DebugMapOverlay() = default;
    virtual std::shared_ptr<platform::NTMapView> mapView() const = 0;
    virtual std::shared_ptr<platform::ui::View> overlayView() const = 0;
};

// Places an info bubble with the text over the map at the click position (base projection). Call
// on the kit's queue: the position is converted there, the bubble is made on the main queue.
void showDebugBubble(const std::weak_ptr<DebugMapOverlay>& map, const platform::NTMapPos& clickPos, std::string text);

}  // namespace palvexa
