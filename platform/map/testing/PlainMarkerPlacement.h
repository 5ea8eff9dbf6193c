#pragma once
// Marker placement computed the plain way, every marker against every cluster and every placed box,
// to check the map's own placement against; and a generated set of markers and texts to place.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/map/LayerContent.h"
#include "platform/map/NTVectorLayer.h"

namespace platform {

std::vector<ShownElement> plainShownElements(const NTVectorLayer& layer, const MapCamera& camera,
                                             const NTProjection& base);
std::vector<PlacedLayer> plainPlacedElements(const std::vector<std::shared_ptr<NTLayer>>& layers,
                                             const MapCamera& camera, const NTProjection& base);

// A clustered layer and a plain one over a square of `side` metres around `centre` (base projection):
// `count` markers in all, most gathered in clumps as shops along a pier, of mixed sizes, priorities and
// overlap rules, with a text beside every tenth. The same seed gives the same set.
std::vector<std::shared_ptr<NTLayer>> generatedMarkerLayers(std::size_t count, const NTMapPos& centre, double side,
                                                            std::shared_ptr<NTProjection> projection, unsigned seed);

}  // namespace platform
