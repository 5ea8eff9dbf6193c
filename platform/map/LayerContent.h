#pragma once
// What a vector layer shows at a camera: its visible elements in order, with a clustered layer's
// markers and texts gathered greedily (in data source order) into clusters whose members lie
// within the minimum distance of the cluster's first member on screen. A cluster of two or more
// shows the element its builder makes at the members' mean position; the builder is called on
// the calling queue (the kit's).
#include <memory>
#include <vector>

#include "platform/map/MapCamera.h"
#include "platform/map/NTVectorLayer.h"

namespace platform {

struct ShownElement {
    std::shared_ptr<NTVectorElement> element;
    std::vector<std::shared_ptr<NTVectorElement>> members;  // of a cluster; empty otherwise
};

std::vector<ShownElement> shownElements(const NTVectorLayer& layer, const MapCamera& camera, const NTProjection& base);

}  // namespace platform
