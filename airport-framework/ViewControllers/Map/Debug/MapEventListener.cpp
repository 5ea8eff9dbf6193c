#include "ViewControllers/Map/Debug/MapEventListener.h"

namespace palvexa {

void MapEventListener::onMapClicked(const std::shared_ptr<platform::NTMapClickInfo>& clickInfo) {
    if (clickInfo->getClickType() != platform::NTClickType::longPress) return;
    // A long click is where a developer hooks what to try at that place.
}

}  // namespace palvexa
