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

struct PlacedLayer {
    std::shared_ptr<NTVectorLayer> layer;
    std::vector<ShownElement> elements;
};

// The shown elements of every vector layer shown at the camera's zoom, in list order, without
// the markers and texts that give way: taken by placement priority (higher first, then topmost
// first), one that hides when overlapped is left out where it meets a box already placed by an
// element that causes overlap.
std::vector<PlacedLayer> placedElements(const std::vector<std::shared_ptr<NTLayer>>& layers, const MapCamera& camera,
                                        const NTProjection& base);

}  // namespace platform
