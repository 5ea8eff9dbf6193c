#pragma once
// The beacon layer's click listener: a click on a beacon marker shows its major, minor and when it
// was last heard in a bubble over the map, and goes no further.
#include <memory>

#include "ViewControllers/Map/Debug/DebugMapOverlay.h"
#include "platform/map/NTEventListeners.h"

namespace palvexa {

class BeaconLayerListener : public platform::NTVectorElementEventListener {
public:
    explicit BeaconLayerListener(std::weak_ptr<DebugMapOverlay> map) : map_(std::move(map)) {}
    bool onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) override;

private:
    std::weak_ptr<DebugMapOverlay> map_;
};

}  // namespace palvexa
