/*
 * Turns the clicked feature's property data into the bubble's text; absent data gives an empty
 * bubble rather than none.
 */
#include "ViewControllers/Map/Debug/GrafoListener.h"

namespace palvexa {

bool GrafoListener::onVectorTileClicked(const std::shared_ptr<platform::NTVectorTileClickInfo>& clickInfo) {
    const auto& properties = clickInfo->getFeatureData();
    showDebugBubble(map_, clickInfo->getClickPos(), properties.isAbsent() ? "" : properties.toString());
    return true;
}

}  // namespace palvexa
