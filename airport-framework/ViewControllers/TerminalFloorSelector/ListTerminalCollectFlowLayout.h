#pragma once
// The building strip's layout: one row of 53-point items (83 at accessibility text sizes), 24
// points apart, 12 points in from each end.
#include "platform/ui/CollectionView.h"

namespace palvexa {

class ListTerminalCollectFlowLayout : public platform::ui::CollectionViewFlowLayout {
public:
    ListTerminalCollectFlowLayout() { setScrollDirection(platform::ui::ScrollDirection::horizontal); }
    void prepare() override;
};

}  // namespace palvexa
