#pragma once
// A collection view that tells its owner each time its content size is set, so the row holding
// it can grow with it.
#include <functional>

#include "platform/ui/CollectionView.h"

namespace palvexa {

class ButtonsCollectionView : public platform::ui::CollectionView {
public:
    using CollectionView::CollectionView;

    void setContentSize(platform::ui::Size size) override;

    std::function<void(platform::ui::Size)> contentSizeChange;
};

}  // namespace palvexa
