#include "ViewControllers/Map/ProtocolsAndAux/DrawLayers.h"

namespace palvexa {

void DrawLayers::addLayerBehindBlueDot(const std::shared_ptr<platform::NTLayer>& layer) {
    const auto map = mapView();
    if (!layer || !map) return;
    const auto& layers = map->getLayers();
    if (layers->count() == 0) {
        layers->add(layer);
        return;
    }
    // The top layer is taken before the position layer is asked for: a layer whose addition
    // creates the position layer ends above it.
    const int top = layers->count() - 1;
    const auto topLayer = layers->get(top);
    const auto blueDot = drawBlueDotLayer();
    if (blueDot && topLayer == blueDot) {
        layers->set(top, layer);
        layers->add(blueDot);
    } else {
        layers->add(layer);
    }
}

}  // namespace palvexa
