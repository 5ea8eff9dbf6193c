#pragma once
// Taps on footprints and badges: read the building and level on the kit's queue, then show them
// and tell the analytics on the main queue.
#include <cstdint>
#include <memory>

#include "platform/map/NTEventListeners.h"

namespace palvexa {

class DrawMapProtocol;
class _Airport;

// "palvexa_select_terminal_ao_floor" for a building and level the map now shows; nothing when the
// airport has no such building.
void sendSelectTerminalAnalytics(const _Airport& airport, std::int64_t buildingID, std::int64_t levelID);

class BuildingLayerListener : public platform::NTVectorElementEventListener {
public:
    explicit BuildingLayerListener(std::weak_ptr<DrawMapProtocol*> owner) : owner_(std::move(owner)) {}
    bool onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) override;

private:
    std::weak_ptr<DrawMapProtocol*> owner_;
};

}  // namespace palvexa
