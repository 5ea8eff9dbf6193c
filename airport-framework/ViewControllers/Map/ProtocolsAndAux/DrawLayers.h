#pragma once
// What every drawing part of the map asks of the map's owner: its map view and the user-position
// layer, which stays above every layer added after it.
#include <memory>

#include "platform/map/NTMapView.h"

namespace palvexa {

class DrawLayers {
public:
    virtual ~DrawLayers() = default;

    virtual std::shared_ptr<platform::NTMapView> mapView() const = 0;
    // The user-position layer; asking may create it and put it on top of the map, as the owner decides.
    virtual std::shared_ptr<platform::NTLayer> drawBlueDotLayer() = 0;

    // Adds the layer just below the user-position layer, or on top when there is none.
    void addLayerBehindBlueDot(const std::shared_ptr<platform::NTLayer>& layer);
};

}  // namespace palvexa
