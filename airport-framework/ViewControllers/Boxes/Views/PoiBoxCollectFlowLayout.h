#pragma once
// The box's cards: one item as large as the collection, edge to edge.
#include "platform/ui/CollectionView.h"

namespace palvexa {

class PoiBoxCollectFlowLayout : public platform::ui::CollectionViewFlowLayout {
public:
    PoiBoxCollectFlowLayout();
    void prepare() override;
};

}  // namespace palvexa
