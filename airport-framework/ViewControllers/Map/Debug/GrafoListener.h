#pragma once
// A debug listener for a vector-tile layer (the routing graph's, or any indoor tile layer): a click
// on a feature shows all of its properties in a bubble next to the click and goes no further.
#include <memory>

#include "ViewControllers/Map/Debug/DebugMapOverlay.h"
#include "platform/map/NTEventListeners.h"

namespace palvexa {

class GrafoListener : public platform::NTVectorTileEventListener {
public:
    explicit GrafoListener(std::weak_ptr<DebugMapOverlay> map) : map_(std::move(map)) {}
    bool onVectorTileClicked(const std::shared_ptr<platform::NTVectorTileClickInfo>& clickInfo) override;

private:
    std::weak_ptr<DebugMapOverlay> map_;
};

}  // namespace palvexa
