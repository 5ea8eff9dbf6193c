/*
 * Lists the point-of-interest categories and opens a search limited to the one tapped. The
 * categories are read from the store once, when the view loads, into catList; the row count, the
 * cells and the selection all index that same list, so it must stay in step with the table. Row
 * height follows the text size, and is worked out again whenever the traits change. The back
 * button and the escape gesture both pop the screen.
 */
#include "ViewControllers/SearchViewControllers/CategoryListVController.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_AiCategory.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Views/BackButtonHeader.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// The category's icon redrawn 36 points high; nothing without one.
ImageRef categoryIcon(std::int64_t idCat) {
    const auto& icons = Constants::catIdToIconDict();
    const auto name = icons.find(idCat);
    if (name == icons.end()) return nullptr;
    const auto image = Image::named(name->second, Constants::SDK_BUNDLE());
    if (!image) return nullptr;
    // The pixels stay as they are and only the scale changes: an image 72 pixels high gets scale
    // 72 / 36 = 2 and so measures 36 points, with the width shrinking in proportion.
    return std::make_shared<Image>(image->pixelWidth(), image->pixelHeight(), image->pixels(),
                                   image->pixelHeight() / 36.0, image->name());
}

}  // namespace

CategoryListVController::CategoryListVController(SearchServices services) : services_(std::move(services)) {}

void CategoryListVController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::white());
    // Added after the header, so the list lies over its shadow from 2 points below it.
    const auto header = BackButtonHeader::addTo(*root, backButton, platform::localized("Point of interest"), {},
                                                BackButtonHeader::TitleSize::fixedWhenBuilt);
    catTableView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(catTableView);
    LayoutConstraint::activateFormats({"|-0-[catTableView]-0-|", "V:[headerView]-2-[catTableView]-0-|"},
                                      {{"headerView", header.view}, {"catTableView", catTableView}});
    setView(root);
}

void CategoryListVController::viewDidLoad() {
    catTableView->setDataSource(this);
    catTableView->setDelegate(this);
    catTableView->setSeparatorInset({0, 0, 0, 0});
    // Styling shared by all rows is applied once, when a cell is made; cellForRow fills in only
    // what differs between categories.
    catTableView->registerCell(rowReuseIdentifier, [](const std::string& id) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, id);
        cell->setSelectionStyle(TableViewCellSelectionStyle::none);
        cell->textLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansBold18()));
        cell->textLabel().setTextColor(Constants::Color::blackCoorBlue);
        cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    });
    configureTraitCollerction();
    backButton->addTarget(this, &CategoryListVController::backButtonPressed, kTouchUpInside);
    // Asks for every category, with no predicate and the name as sort key. If the fetch fails,
    // catList gains nothing and the table simply shows no new rows.
    const auto found = services_.dataManager->container().viewContext()->fetch(
        platform::FetchRequest<_AiCategory>{_AiCategory::entityName, std::nullopt, {{"name"}}});
    if (found) catList.insert(catList.end(), found->begin(), found->end());
    // configureTraitCollerction may have reloaded the table already, but that was before the
    // categories were added, so the table has to be told again.
    catTableView->reloadData();
}

// Sent on every appearance, so coming back from a category's search counts as another view of this
// screen.
void CategoryListVController::viewWillAppear(bool) {
    _IndoorAnalytics::sendScreenAnalytics(screenAnalytics("buscador:puntos de interes", services_));
}

void CategoryListVController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureTraitCollerction();
}

void CategoryListVController::configureTraitCollerction() {
    const auto traits = traitCollection();
    if (traits.verticalSizeClass == SizeClass::compact) {
        catTableView->setEstimatedRowHeight(kAutomaticDimension);
        return;
    }
    // Below extraLarge, rows have a fixed height of 66 points. From extraLarge up they size
    // themselves, so that larger text has room to grow.
    if (traits.preferredContentSizeCategory < ContentSizeCategory::extraLarge) {
        catTableView->setRowHeight(66);
    } else {
        catTableView->setRowHeight(kAutomaticDimension);
        catTableView->setEstimatedRowHeight(kAutomaticDimension);
    }
    // Makes the visible rows take up the new height.
    catTableView->reloadData();
}

bool CategoryListVController::accessibilityPerformEscape() {
    backButtonPressed();
    return true;
}

void CategoryListVController::backButtonPressed() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

int CategoryListVController::numberOfRows(TableView&, int) { return static_cast<int>(catList.size()); }

// Cells are reused, so both text and image are set every time; a category without an icon sets a
// null image, which clears the one left by the previous row. An index past the end makes at()
// throw.
std::shared_ptr<TableViewCell> CategoryListVController::cellForRow(TableView& table, IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(rowReuseIdentifier, indexPath);
    const auto& category = *catList.at(static_cast<std::size_t>(indexPath.row()));
    cell->textLabel().setText(category.name().value_or(""));
    cell->imageView().setImage(categoryIcon(category.idCat()));
    return cell;
}

// Does nothing outside a navigation stack or for a row beyond the list.
void CategoryListVController::didSelectRow(TableView&, IndexPath indexPath) {
    auto* navigation = navigationController();
    if (!navigation || static_cast<std::size_t>(indexPath.row()) >= catList.size()) return;
    auto search = std::make_shared<MainSearchViewController>(services_);
    // The category and the flag are set before the push, so they are in place by the time the
    // search screen is shown.
    search->cat = catList[static_cast<std::size_t>(indexPath.row())];
    search->createInSubcategory = true;
    navigation->pushViewController(search, true);
}

}  // namespace palvexa
