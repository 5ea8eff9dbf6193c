#pragma once
// A map listener kept for debugging map clicks: it singles out long clicks and does nothing with
// them.
#include "platform/map/NTEventListeners.h"

namespace palvexa {

class MapEventListener : public platform::NTMapEventListener {
public:
    void onMapClicked(const std::shared_ptr<platform::NTMapClickInfo>& clickInfo) override;
};

}  // namespace palvexa
