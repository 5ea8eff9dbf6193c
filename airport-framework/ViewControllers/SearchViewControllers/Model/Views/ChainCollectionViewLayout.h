#pragma once
// The brand-chain cards: 140 by 150, or three quarters of the screen wide at the largest text sizes.
#include "platform/ui/CollectionView.h"

namespace palvexa {

class ChainCollectionViewLayout : public platform::ui::CollectionViewFlowLayout {
public:
    void prepare() override;
};

}  // namespace palvexa
