// The result page's view tree: empty state behind a translucent backdrop, the header of
// subcategory chips, the list, the footer of building chips and the caption under it.
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"

namespace palvexa {

using namespace platform::ui;

namespace {

using Views = std::map<std::string, std::shared_ptr<View>>;

// Creates a view, adds it to the parent and turns off the automatic constraints from its frame,
// which would conflict with the ones activated later. Without a background argument no color is
// set and whatever lies beneath shows through.
std::shared_ptr<View> made(View& parent, std::optional<Color> background = std::nullopt) {
    auto view = std::make_shared<View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setBackgroundColor(background);
    parent.addSubview(view);
    return view;
}

// Does the same for a view that already exists. It has to run before constraints tie the view to
// its siblings, since those need a common ancestor.
template <class T>
void place(View& parent, const std::shared_ptr<T>& view) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent.addSubview(view);
}

// Makes a heading for screen readers only: the view has no background, and the callers pin it to a
// height of 1, so it takes part in navigation without being seen.
std::shared_ptr<View> headingLine(View& parent, const std::string& label) {
    auto line = made(parent);
    line->setIsAccessibilityElement(true);
    line->setAccessibilityTraits(kTraitHeader);
    line->setAccessibilityLabel(platform::localized(label));
    return line;
}

// The frame starts empty because constraints size the row later. The tag matters beyond
// identification: both rows share one data source and delegate, which tells them apart by it
// alone.
std::shared_ptr<CollectionView> chipRow(int tag, std::optional<Color> background, EdgeInsets insets) {
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(ScrollDirection::horizontal);
    layout->setSectionInset(insets);
    auto row = std::make_shared<CollectionView>(Rect{}, layout);
    row->setTag(tag);
    row->setBackgroundColor(background);
    row->setShowsHorizontalScrollIndicator(false);
    return row;
}

// Gives a chip its selected look as the starting state; the page switches it later. An empty title
// leaves the button's title untouched, which the footer relies on because the airport chip gets
// its text in viewDidLoad.
void styleChip(Button& chip, const std::string& title) {
    chip.setBackgroundColor(Constants::Color::greenCoor);
    chip.setSelected(true);
    chip.setTitleColor(Constants::Color::blackCoorBlue);
    if (!title.empty()) chip.setTitle(title);
    chip.layer().setCornerRadius(8);
    chip.setClipsToBounds(true);
    chip.setContentEdgeInsets({0, 8, 0, 8});
}

}  // namespace

// Builds the tree in a fixed order: views first, then the constraints between them, then the
// contents of header and footer, and last the sizes for the current traits. Later siblings draw
// over earlier ones, so the backdrop lies over icon and label, and the list over the backdrop.
void ListResultViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::white());

    auto icon = std::make_shared<ImageView>(Image::named("objetosPerdidosT", Constants::SDK_BUNDLE()));
    place(*root, icon);
    label->setText(platform::localized("There are no matches"));
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    label->setTextColor(Constants::Color::greyBlue);
    label->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    label->setAdjustsFontForContentSizeCategory(true);
    place(*root, label);
    auto backHeaderView = made(*root, Color::rgb255(246, 248, 249));
    auto footerView = made(*root, Color::white());
    auto backTableView = made(*root, Constants::Color::lightGrayBack);
    terminalSelectorLabel->setFont(Fonts::sourceSansRegular13());
    terminalSelectorLabel->setTextColor(Constants::Color::greyBlue);
    terminalSelectorLabel->setTextAlignment(TextAlignment::center);
    // Kept away from screen readers; the airport chip carries a spoken label of its own instead.
    terminalSelectorLabel->setIsAccessibilityElement(false);
    terminalSelectorLabel->setText(textTerFilterAll);
    place(*root, terminalSelectorLabel);
    listTableView->setBackgroundColor(Color::white());  // rows cover the empty state
    listTableView->setClipsToBounds(true);
    place(*root, listTableView);

    // The format strings look views up by these keys, so a renamed key has to change in both
    // places.
    const Views views{{"icon", icon},
                      {"label", label},
                      {"backHeaderView", backHeaderView},
                      {"footerView", footerView},
                      {"backTableView", backTableView},
                      {"terminalSelectorLabel", terminalSelectorLabel},
                      {"listTableView", listTableView}};
    // The list has no height of its own and takes what header, footer and caption leave. In a root
    // 800 high with no bottom inset, bars of 68 each, a caption of 16 and a gap of 8 leave the
    // list 640. The backdrop spans the same area between the bars.
    LayoutConstraint::activateFormats(
        {"V:[icon(100)]-5-[label]", "|-16-[label]-16-|", "|-0-[backHeaderView]-0-|", "|-0-[footerView]-0-|",
         "|-0-[backTableView]-0-|", "|-8-[terminalSelectorLabel]-8-|", "|-0-[listTableView]-0-|",
         "V:[backHeaderView]-0-[backTableView]-0-[footerView]",
         "V:|-0-[backHeaderView]-0-[listTableView]-0-[footerView]-0-[terminalSelectorLabel]"},
        views);
    headerHeightConstraint = backHeaderView->heightAnchor().constraintEqualToConstant(68);
    footerHeightConstraint = footerView->heightAnchor().constraintEqualToConstant(68);
    // The whole column hangs on this one constraint. A more negative constant lifts caption and
    // footer together and shortens the list, which is how the page makes room for the keyboard.
    bottonLayoutConstraint =
        terminalSelectorLabel->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), -8);
    LayoutConstraint::activate({
        headerHeightConstraint,
        footerHeightConstraint,
        bottonLayoutConstraint,
        icon->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        icon->centerYAnchor().constraintEqualTo(listTableView->centerYAnchor(), -20),
    });

    buildHeader(*backHeaderView);
    buildFooter(*footerView);
    // Read as the page shows it, top to bottom: the footer is in the tree before the list.
    root->setAccessibilityElements(
        std::vector<WeakRef<View>>{backHeaderView.get(), label.get(), listTableView.get(), footerView.get()});
    setView(root);
    // Must come after both builders, because it writes to height constraints that are null until
    // they have run.
    configureToCurrentTraitCollection();
}

// Lays out the "All" chip, a divider and the scrolling chips from left to right. Their horizontal
// position is left open until one of the two leading constraints at the end is active.
void ListResultViewController::buildHeader(View& header) {
    auto headerLineCategory = headingLine(header, "Categories filter");
    auto headerLineSearchResult = headingLine(header, "Search results");
    styleChip(*allCatLabel, platform::localized("All"));
    place(header, allCatLabel);
    auto upLine = made(header, Constants::Color::lightGrayLine);
    catCollecView = chipRow(kCategoryRowTag, Color::clear(), {0, 16, 0, 16});
    place(header, catCollecView);

    const Views views{{"headerLineCategory", headerLineCategory},
                      {"headerLineSearchResult", headerLineSearchResult},
                      {"allCatLabel", allCatLabel},
                      {"upLine", upLine},
                      {"catCollecView", catCollecView}};
    // The minimum of 56 keeps the chip wide enough for a short title. The divider's height follows
    // from its margins: 40 in a header of 68, but 12 in a header of 40.
    LayoutConstraint::activateFormats(
        {"V:|-0-[headerLineCategory(1)]", "V:[headerLineSearchResult(1)]-0-|", "|-0-[headerLineCategory]-0-|",
         "|-0-[headerLineSearchResult]-0-|", "[allCatLabel(>=56)]-16-[upLine(1)]-0-[catCollecView]-0-|",
         "V:|-14-[upLine]-14-|"},
        views);
    // The scrolling row copies this height, so one constant resizes both.
    categoriesHeightConstraint = allCatLabel->heightAnchor().constraintEqualToConstant(36);
    LayoutConstraint::activate({
        categoriesHeightConstraint,
        allCatLabel->centerYAnchor().constraintEqualTo(header.centerYAnchor()),
        catCollecView->centerYAnchor().constraintEqualTo(header.centerYAnchor()),
        catCollecView->heightAnchor().constraintEqualTo(allCatLabel->heightAnchor()),
    });
    // The bottom line's heading comes last, just before the results it names.
    header.setAccessibilityElements(std::vector<WeakRef<View>>{headerLineCategory.get(), allCatLabel.get(),
                                                               catCollecView.get(), headerLineSearchResult.get()});
    // Only one of these two may be active at a time. The first puts the chip at 16, and so the
    // divider at 88 or more; the second puts the divider at -1, so the row starts at the very edge
    // and the "All" chip lies outside the header. viewWillAppear chooses by isOneCategory.
    withAllCatConstrain = allCatLabel->leadingAnchor().constraintEqualTo(header.leadingAnchor(), 16);
    withoutAllCatCons = upLine->leadingAnchor().constraintEqualTo(header.leadingAnchor(), -1);
    withoutAllCatCons->setActive(true);
}

// Unlike the header's row, this one fills the full height of its bar, because building items carry
// a dot above their box. The airport chip has a fixed place and is shown for every search.
void ListResultViewController::buildFooter(View& footer) {
    auto footerHeaderBuilding = headingLine(footer, "Buildings filter");
    styleChip(*airportLabel, "");
    place(footer, airportLabel);
    auto line = made(footer, Constants::Color::lightGrayLine);
    terminalCollectView = chipRow(kBuildingRowTag, Color::white(), {0, 16, 0, 0});
    place(footer, terminalCollectView);

    const Views views{{"footerHeaderBuilding", footerHeaderBuilding},
                      {"airportLabel", airportLabel},
                      {"line", line},
                      {"terminalCollectView", terminalCollectView}};
    LayoutConstraint::activateFormats(
        {"V:|-0-[footerHeaderBuilding(1)]", "|-0-[footerHeaderBuilding]-0-|",
         "|-16-[airportLabel(>=56)]-16-[line(1)]-0-[terminalCollectView]-0-|", "V:|-0-[terminalCollectView]-0-|"},
        views);
    footer.setAccessibilityElements(
        std::vector<WeakRef<View>>{footerHeaderBuilding.get(), airportLabel.get(), terminalCollectView.get()});
    terminalsHeightConstraint = airportLabel->heightAnchor().constraintEqualToConstant(40);
    // The divider scales with the footer: 0.65 of 68 is 44.2.
    LayoutConstraint::activate({
        terminalsHeightConstraint,
        airportLabel->centerYAnchor().constraintEqualTo(footer.centerYAnchor()),
        line->centerYAnchor().constraintEqualTo(footer.centerYAnchor()),
        line->heightAnchor().constraintEqualTo(footer.heightAnchor(), 0.65, 0),
    });
}

// Adapts bar heights, chip fonts and the caption to screen height and text size. It can run
// repeatedly, but only once loadView has created the constraints.
void ListResultViewController::configureToCurrentTraitCollection() {
    using C = ContentSizeCategory;
    const auto traits = traitCollection();
    const auto text = traits.preferredContentSizeCategory;
    struct Sizes {
        double header, footer, allChip, airportChip;
    } sizes{68, 68, 36, 40};
    const bool compact = traits.verticalSizeClass == SizeClass::compact;
    // Compact height is tested first and so wins over text size: a short screen with very large
    // text still gets the low bars.
    if (compact) {
        sizes = {40, 40, 32, 36};
    } else if (text == C::accessibilityExtraLarge || text == C::accessibilityExtraExtraLarge ||
               text == C::accessibilityExtraExtraExtraLarge) {
        sizes = {74, 74, 66, 66};
    } else if (text == C::accessibilityLarge || text == C::accessibilityMedium) {
        // The two smaller accessibility sizes fit into the normal bars, so only the chips grow.
        sizes = {68, 68, 56, 52};
    }
    headerHeightConstraint->setConstant(sizes.header);
    footerHeightConstraint->setConstant(sizes.footer);
    categoriesHeightConstraint->setConstant(sizes.allChip);
    terminalsHeightConstraint->setConstant(sizes.airportChip);

    // In compact height the font is fixed at 14 and stops following the text size, so a title
    // can't outgrow its low chip.
    for (Button* chip : {allCatLabel.get(), airportLabel.get()}) {
        auto& title = chip->titleLabel();
        title.setFont(compact ? Fonts::sourceSansSemiBold14()
                              : FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold15()));
        title.setAdjustsFontForContentSizeCategory(!compact);
    }
    // The caption's hidden flag doubles as the memory of having been compact. The other branch
    // therefore runs once on the way back, not on every trait change.
    if (compact) {
        terminalSelectorLabel->setText("");
        terminalSelectorLabel->setHidden(true);
        bottonLayoutConstraint->setConstant(0);
    } else if (terminalSelectorLabel->isHidden()) {
        // Back from compact height: the caption names the building filter in force again.
        terminalSelectorLabel->setHidden(false);
        showBuildingFilterCaption();
        bottonLayoutConstraint->setConstant(-8);
    }
}

// Looks up only the first filter entry, since tapBuilding puts the tapped building there and its
// associated ones behind it. No airport, no filter or an unknown id all fall back to the text for
// the whole airport.
void ListResultViewController::showBuildingFilterCaption() {
    const auto airport = services_.dataManager->crtAirport();
    const auto building =
        airport && !terminalFilters.empty() ? airport->buildingFrom(terminalFilters.front()) : nullptr;
    if (!building) {
        terminalSelectorLabel->setText(textTerFilterAll);
        return;
    }
    const auto name = building->name().value_or("");
    if (services_.userBuildingId() != building->idBuilding()) {
        terminalSelectorLabel->setText(platform::localized("In") + " " + name);
        return;
    }
    // Attributed text is needed because the two halves differ in color, as in "In T1 ･ You are
    // here" with the last part highlighted.
    AttributedString caption(platform::localized("In") + " " + name + " \uFF65 ",
                             plainTextAttributes(Fonts::sourceSansRegular13(), Constants::Color::greyBlue));
    caption.append(platform::localized("You are here"),
                   plainTextAttributes(Fonts::sourceSansRegular13(), Constants::Color::bluePosition));
    terminalSelectorLabel->setAttributedText(std::move(caption));
}

}  // namespace palvexa
