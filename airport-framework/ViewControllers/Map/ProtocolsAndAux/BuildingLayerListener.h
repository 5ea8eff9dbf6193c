#pragma once
// Taps on footprints and badges: read the building and level on the kit's queue, then show them
// and tell the analytics on the main queue.
#include <memory>

#include "platform/map/NTEventListeners.h"

namespace palvexa {

class DrawMapProtocol;

class BuildingLayerListener : public platform::NTVectorElementEventListener {
public:
    explicit BuildingLayerListener(std::weak_ptr<DrawMapProtocol*> owner) : owner_(std::move(owner)) {}
    bool onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) override;

private:
    std::weak_ptr<DrawMapProtocol*> owner_;
};

}  // namespace palvexa
