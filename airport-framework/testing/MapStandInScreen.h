#pragma once
// A screen standing in for one that shows the shared map, for the bottom cards' tests: a grey "map"
// whose visible part ends where a card begins, and which takes no touches.
#include <memory>

#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"

namespace palvexa::testing {

class MapStandInScreen : public CanShowMap {
public:
    void loadView() override;
    platform::ui::View& visibleMapContainer() override { return *visible_; }

private:
    std::shared_ptr<platform::ui::View> visible_ = std::make_shared<platform::ui::View>();
};

}  // namespace palvexa::testing
