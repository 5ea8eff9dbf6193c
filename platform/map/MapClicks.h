#pragma once
// Hands a click to the topmost element or tile feature under it whose layer listener handles it,
// else to the map listener. Runs on the kit's queue.
#include <memory>
#include <vector>

#include "platform/map/MapCamera.h"
#include "platform/map/NTEventListeners.h"
#include "platform/map/NTLayers.h"
#include "platform/map/NTProjection.h"

namespace platform {

void dispatchClick(const MapCamera& camera, const std::vector<std::shared_ptr<NTLayer>>& layers,
                   const NTProjection& base, const std::shared_ptr<NTMapEventListener>& mapListener,
                   const NTScreenPos& pos);

}  // namespace platform
