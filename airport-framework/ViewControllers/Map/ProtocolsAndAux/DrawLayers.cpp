#include "ViewControllers/Map/ProtocolsAndAux/DrawLayers.h"

#include <algorithm>

namespace palvexa {

void DrawLayers::addLayerBehindBlueDot(const std::shared_ptr<platform::NTLayer>& layer) {
    const auto map = mapView();
    if (!layer || !map) return;
    const auto& layers = map->getLayers();
    if (layers->count() == 0) {
        layers->add(layer);
        return;
    }
    // Just below the position layer wherever it stands, also when asking for it makes it: the
    // user's position stays drawn over the airport and answers its taps.
    const auto blueDot = drawBlueDotLayer();
    const auto all = layers->getAll();
    const auto at = std::find(all.begin(), all.end(), blueDot);
    if (blueDot && at != all.end()) {
        layers->insert(static_cast<int>(at - all.begin()), layer);
    } else {
        layers->add(layer);
    }
}

}  // namespace palvexa
