#include "ViewControllers/Map/ProtocolsAndAux/ClusterBuilder.h"

#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"

namespace palvexa {

std::shared_ptr<platform::NTVectorElement> ClusterBuilder::buildClusterElement(
    const platform::NTMapPos& mapPos, const platform::NTVectorElementVector& elements) {
    std::shared_ptr<platform::NTMarker> best;
    for (const auto& element : elements) {
        auto marker = std::dynamic_pointer_cast<platform::NTMarker>(element);
        if (!marker || !marker->getStyle()) continue;
        if (!best || marker->getStyle()->placementPriority > best->getStyle()->placementPriority) best = marker;
    }
    if (!best) return nullptr;
    auto cluster = std::make_shared<platform::NTMarker>(mapPos, best->getStyle());
    copyMarkerMetadata(*best, *cluster);
    return cluster;
}

}  // namespace palvexa
