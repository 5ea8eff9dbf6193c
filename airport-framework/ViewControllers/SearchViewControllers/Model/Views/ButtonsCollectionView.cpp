/*
 * Lets the base class take the new size first, then passes the size it now holds to the owner, if
 * one still exists.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionView.h"

namespace palvexa {

void ButtonsCollectionView::setContentSize(platform::ui::Size size) {
    CollectionView::setContentSize(size);
    if (auto* owner = owner_.get()) owner->contentSizeChanged(contentSize());
}

}  // namespace palvexa
