#pragma once
// A cluster of markers shows its highest-priority member (the first of equals), carrying that
// member's metadata so a tap on the cluster acts as a tap on that marker.
#include "platform/map/NTEventListeners.h"

namespace palvexa {

class ClusterBuilder : public platform::NTClusterElementBuilder {
public:
    std::shared_ptr<platform::NTVectorElement> buildClusterElement(
        const platform::NTMapPos& mapPos, const platform::NTVectorElementVector& elements) override;
};

}  // namespace palvexa
