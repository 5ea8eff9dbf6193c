/*
 * Builds a table cell with a title above a horizontally scrolling collection view, entirely in the
 * constructor; the collection's content is not set here.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/AllCompaniesTVCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/SearchViewControllers/Model/Views/ChainCollectionViewLayout.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

AllCompaniesTVCell::AllCompaniesTVCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    using namespace platform::ui;
    auto layout = std::make_shared<ChainCollectionViewLayout>();
    layout->setScrollDirection(ScrollDirection::horizontal);
    layout->setSectionInset({0, 10, 0, 10});
    collectionView = std::make_shared<ButtonsCollectionView>(Rect{}, layout);
    collectionView->setTag(kCollectionTag);
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->setBackgroundColor(Color::white());
    setSelectionStyle(TableViewCellSelectionStyle::none);

    // The font is scaled for the user's text size here, and the adjusting flag below lets the
    // label follow later changes of that size.
    labelTitle->setFont(FontMetrics(TextStyle::title1).scaledFont(Fonts::sourceSansLigth29()));
    labelTitle->setText(platform::localized("air companies"));
    labelTitle->setTextColor(Constants::Color::blackCoorBlue);
    labelTitle->setAdjustsFontForContentSizeCategory(true);

    // The keys are the names used in the layout formats below, so both have to change together.
    // Each view in the map also becomes a subview.
    std::map<std::string, std::shared_ptr<View>> views{{"labelTitle", labelTitle}, {"collectionView", collectionView}};
    for (const auto& [name, view] : views) {
        // Otherwise constraints made from the view's frame would conflict with those of the
        // formats.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    // The vertical format runs from top to bottom, so the cell's height follows from the title,
    // the 150 point collection and the gaps.
    LayoutConstraint::activateFormats(
        {"|-0-[collectionView]-0-|", "|-20-[labelTitle]-0-|", "V:|-[labelTitle]-[collectionView(150)]-|"}, views);
    // Sets the reading order to title first, since the map's key order adds collectionView before
    // labelTitle.
    setAccessibilityElements(std::vector<WeakRef<View>>{labelTitle.get(), collectionView.get()});
}

}  // namespace palvexa
