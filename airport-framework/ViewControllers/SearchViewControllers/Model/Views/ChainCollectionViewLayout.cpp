/*
 * Picks card size and spacing from the collection's text size on each layout pass, before the base
 * class prepares with them.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/ChainCollectionViewLayout.h"

#include "platform/ui/Traits.h"

namespace palvexa {

void ChainCollectionViewLayout::prepare() {
    using platform::ui::ContentSizeCategory;
    if (auto* collection = collectionView()) {
        const auto category = collection->traitCollection().preferredContentSizeCategory;
        // The two smaller accessibility sizes, medium and large, still get the normal card. On a
        // screen 400 wide, the three listed here give cards 300 wide with gaps of 25.
        const bool largest = category == ContentSizeCategory::accessibilityExtraLarge ||
                             category == ContentSizeCategory::accessibilityExtraExtraLarge ||
                             category == ContentSizeCategory::accessibilityExtraExtraExtraLarge;
        const double spacing = largest ? 25 : 20;
        setItemSize({largest ? 0.75 * platform::ui::Screen::main().bounds().size.width : 140, 150});
        setMinimumInteritemSpacing(spacing);
        setMinimumLineSpacing(spacing);
        setSectionInset({0, 20, 0, 20});
    }
    CollectionViewFlowLayout::prepare();
}

}  // namespace palvexa
