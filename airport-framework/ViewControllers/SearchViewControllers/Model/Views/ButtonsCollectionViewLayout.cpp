/*
 * Works out a grid whose columns share the collection's width inside the safe area. Each layout
 * pass goes in a chain: the widest category name sets the item height, the height sets the column
 * count, and the count sets the item width. The base class prepares last, so it works with these
 * values.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionViewLayout.h"

#include <algorithm>

#include "Model/Fonts.h"
#include "Model/_AiCategory.h"
#include "platform/ui/TextPainter.h"

namespace palvexa {

ButtonsCollectionViewLayout::ButtonsCollectionViewLayout(std::vector<std::shared_ptr<_AiCategory>> list)
    : list(std::move(list)) {}

int ButtonsCollectionViewLayout::columns(double width, double itemHeight) {
    // At height 100, a width of 390 gives 3 columns, 590 fits 5 but still gives 3, and 600 gives
    // 6.
    const int fitting = static_cast<int>(width / itemHeight);
    // A width below one item still shows one column rather than dividing by none.
    return fitting >= 6 ? 6 : std::max(1, std::min(fitting, 3));
}

void ButtonsCollectionViewLayout::prepare() {
    using namespace platform::ui;
    if (auto* collection = collectionView()) {
        const Font font = FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18());
        double height = 100;
        // A name 300 wide raises the height to 120; one of 250 or less leaves it at 100.
        for (const auto& category : list) {
            if (const auto name = category->name()) {
                height = std::max(height, TextPainter::width(*name, font).value_or(0) / 2.5);
            }
        }
        const auto insets = collection->safeAreaInsets();
        const double width = collection->bounds().size.width - insets.left - insets.right;
        const int c = columns(width, height);
        const double itemWidth = (width - 10.0 * c) / c;
        setItemSize({itemWidth, height});
        // Comes to 10 per column, so 3 columns leave 30 and take the fixed insets, while 6 leave
        // 60 and get 15 on each side.
        const double rest = width - c * itemWidth;
        if (rest > 32) {
            setSectionInset({10, rest / 4, 10, rest / 4});
        } else {
            setMinimumInteritemSpacing(0);
            setSectionInset({10, 10, 10, 10});
        }
    }
    CollectionViewFlowLayout::prepare();
}

}  // namespace palvexa
