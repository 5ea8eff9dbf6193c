#pragma once
// Pages of one card each: every item fills the collection view's bounds with no gaps.
#include "platform/ui/CollectionView.h"

namespace palvexa {

class PoiBoxCollectFlowLayout : public platform::ui::CollectionViewFlowLayout {
public:
    void prepare() override;
};

}  // namespace palvexa
