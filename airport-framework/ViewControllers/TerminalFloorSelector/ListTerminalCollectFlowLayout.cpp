/*
 * Picks the item width from the screen's text size each time the layout is prepared, before the
 * base class's prepare() works with the values.
 */
#include "ViewControllers/TerminalFloorSelector/ListTerminalCollectFlowLayout.h"

namespace palvexa {

using namespace platform::ui;

void ListTerminalCollectFlowLayout::prepare() {
    const bool large = isAccessibilityCategory(Screen::main().traitCollection().preferredContentSizeCategory);
    setItemSize({large ? 83.0 : 53.0, 101});
    setSectionInset({0, 12, 0, 12});
    setMinimumLineSpacing(24);
    setMinimumInteritemSpacing(24);
    CollectionViewFlowLayout::prepare();
}

}  // namespace palvexa
