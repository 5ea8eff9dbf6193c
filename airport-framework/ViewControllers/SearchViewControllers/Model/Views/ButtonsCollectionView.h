#pragma once
// A collection view that tells its owner each time its content size is set, so the row holding
// it can grow with it.
#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Object.h"

namespace palvexa {

class ContentSizeFollower : public virtual platform::ui::Lifetime {
public:
    virtual ~ContentSizeFollower() = default;
    virtual void contentSizeChanged(platform::ui::Size size) = 0;
};

class ButtonsCollectionView : public platform::ui::CollectionView {
public:
    ButtonsCollectionView(platform::ui::Rect frame, std::shared_ptr<platform::ui::CollectionViewLayout> layout,
                          platform::ui::WeakRef<ContentSizeFollower> owner = nullptr)
        : CollectionView(frame, std::move(layout)), owner_(owner) {}

    void setContentSize(platform::ui::Size size) override;

private:
    platform::ui::WeakRef<ContentSizeFollower> owner_;
};

}  // namespace palvexa
