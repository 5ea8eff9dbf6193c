/*
 * Builds the preview's view tree in code and adapts it to the size class. loadView adds the map
 * containers and the two cards to a root view, hands them to `cardsLayout_` for their constraints
 * and ends with configureTraitCollection, which traitCollectionDidChange repeats later.
 */
#include "Model/Fonts.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

void PreRouteViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    // Named in layout warnings: the closed cards meet the safe area's bottom there.
    root->setLayoutName("PreRouteViewController.view");
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{mapViewContainer_, visibleMapContainer_, headerView_, footerView_}) {
        // Otherwise the autoresizing mask would become constraints that compete with those of the
        // cards layout.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    visibleMapContainer_->setBackgroundColor(std::nullopt);
    cardsLayout_.emplace(*root, mapViewContainer_, visibleMapContainer_, headerView_, footerView_);
    Constraints always = cardsLayout_->always();
    always.push_back(
        visibleMapContainer_->bottomAnchor().constraintLessThanOrEqualTo(root->safeAreaLayoutGuide().bottomAnchor()));

    cardsLayout_->setOpen(false);
    root->addConstraints(always);
    setView(root);
    configureTraitCollection();
}

// In compact height the footer keeps fixed font sizes; elsewhere its fonts scale with the user's
// text size.
void PreRouteViewController::configureTraitCollection() {
    const bool compact = traitCollection().verticalSizeClass == SizeClass::compact;
    cardsLayout_->setCompact(compact);
    const auto fixedOrScaled = [compact](const Font& font, TextStyle style) {
        return compact ? font : FontMetrics(style).scaledFont(font);
    };
    footerView_->minLabel().setFont(fixedOrScaled(Fonts::sourceSansBold18(), TextStyle::title3));
    footerView_->separatorLabel().setFont(fixedOrScaled(Fonts::sourceSansBold18(), TextStyle::title3));
    footerView_->distLabel().setFont(fixedOrScaled(Fonts::sourceSansRegular18(), TextStyle::title3));
    footerView_->alertLabel().setFont(fixedOrScaled(Fonts::sourceSansRegular16(), TextStyle::body));
}

void PreRouteViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // `cardsLayout_` is empty until loadView has run, and configureTraitCollection dereferences
    // it.
    if (!isViewLoaded()) return;
    configureTraitCollection();
    // A row picks its font when its cell is built, so the table has to build its cells again for
    // the new height class.
    if (previous.verticalSizeClass != traitCollection().verticalSizeClass) headerView_->pointsTableView().reloadData();
}

}  // namespace palvexa
