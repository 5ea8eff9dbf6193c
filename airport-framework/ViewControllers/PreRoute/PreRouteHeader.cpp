/*
 * Lays out two tables side by side, the route's points and a narrow column of icons, and switches
 * them between viewing and editing. Both use the same row height, and the icon table's height and
 * centre are tied to the points table's, so each icon stands beside its point. editMode works out
 * the height from the number of points, shows or hides the controls and reloads both tables.
 * iconCell then supplies the icon column, choosing the picture from the row's place in the list.
 * The tables get their row counts from elsewhere, and these must agree with the count given to
 * editMode.
 */
#include "ViewControllers/PreRoute/PreRouteHeader.h"

#include <map>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {

ImageRef frameworkImage(const std::string& name) { return Image::named(name, Constants::SDK_BUNDLE()); }

}  // namespace

PreRouteHeader::IconCell::IconCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    setBackgroundColor(Color::clear());
    contentView().setBackgroundColor(Color::clear());
    imgView_->setBackgroundColor(Color::white());
    dotView_->setImage(frameworkImage("group"));
    // The icons are decoration beside the points, so screen readers skip them.
    setIsAccessibilityElement(false);
    setAccessibilityElementsHidden(true);
    // The connector reaches into the row above.
    contentView().setClipsToBounds(false);
    const std::map<std::string, std::shared_ptr<View>> views{{"d", dotView_}, {"i", imgView_}};
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    // The letters are the keys of the map above. The icon is 30 high and centred, so the connector
    // ends 18.5 points above the row's centre and starts 25.5 above it; in a row lower than 51
    // points it crosses the upper edge.
    contentView().addConstraints(LayoutConstraint::constraints("V:[d(7)]-3.5-[i]", 0, {}, views));
    contentView().addConstraints({
        imgView_->widthAnchor().constraintEqualToConstant(30),
        imgView_->heightAnchor().constraintEqualToConstant(30),
        imgView_->centerXAnchor().constraintEqualTo(contentView().centerXAnchor()),
        imgView_->centerYAnchor().constraintEqualTo(contentView().centerYAnchor()),
        dotView_->widthAnchor().constraintEqualToConstant(2),
        dotView_->centerXAnchor().constraintEqualTo(contentView().centerXAnchor()),
    });
}

PreRouteHeader::PreRouteHeader(Rect frame)
    : View(frame), firstCell_(std::make_shared<IconCell>(TableViewCellStyle::defaultStyle, "")) {
    setBackgroundColor(Color::white());
    shadowLooks::header(layer());

    auto contentHeader = std::make_shared<View>();
    contentHeader->setBackgroundColor(std::nullopt);
    contentHeader->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(contentHeader);
    const std::map<std::string, std::shared_ptr<View>> outer{{"contentHeader", contentHeader}};
    // The content spans the full width down to the bottom edge, but its top starts at the safe
    // area, so the white background still fills the space above it.
    LayoutConstraint::activateFormats({"|-0-[contentHeader]-0-|", "V:[contentHeader]-0-|"}, outer);
    LayoutConstraint::activate({contentHeader->topAnchor().constraintEqualTo(safeAreaLayoutGuide().topAnchor())});

    pointsTableView_->setTag(pointsTableTag);
    pointsTableView_->layer().setCornerRadius(10);
    pointsTableView_->layer().setBorderWidth(1);
    pointsTableView_->layer().setBorderColor(Constants::Color::blackCoorBlue02);
    pointsTableView_->setClipsToBounds(true);
    pointsTableView_->setRowHeight(heightRow);

    addPointToVisitButton_->layer().setCornerRadius(20);
    addPointToVisitButton_->setBackgroundColor(Constants::Color::greenCoor);
    addPointToVisitButton_->setImage(frameworkImage("iconosMasT"));
    addPointToVisitButton_->setAccessibilityLabel(platform::localized("add stops"));
    // Stays hidden until editMode decides; the same goes for the time label and the end button
    // below.
    addPointToVisitButton_->setHidden(true);

    editingTimeLabel_->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansBold16()));
    editingTimeLabel_->setTextColor(Constants::Color::greyBlue);
    // With 250 against the button's 750, the time is shortened first when the two don't fit on the
    // line.
    editingTimeLabel_->setContentCompressionResistancePriority(250, LayoutAxis::horizontal);
    editingTimeLabel_->setHidden(true);
    editingTimeLabel_->setText("23 min");

    endEditingButton_->titleLabel().setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold15()));
    endEditingButton_->setTitleColor(Constants::Color::greenText);
    endEditingButton_->setTitle(platform::localized("end editing"));
    endEditingButton_->setTitleEdgeInsets({11, 0, 11, 0});
    endEditingButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::right);
    endEditingButton_->setContentCompressionResistancePriority(750, LayoutAxis::horizontal);
    endEditingButton_->setHidden(true);

    iconsTableView_->setTag(iconsTableTag);
    iconsTableView_->setRowHeight(heightRow);
    iconsTableView_->setSeparatorStyle(TableViewSeparatorStyle::none);
    // The column takes no touches, so a finger can't scroll it apart from the points.
    iconsTableView_->setUserInteractionEnabled(false);
    iconsTableView_->setIsAccessibilityElement(false);
    iconsTableView_->setAccessibilityElementsHidden(true);
    iconsTableView_->setBackgroundColor(Color::clear());

    const std::map<std::string, std::shared_ptr<View>> views{{"pointsTableView", pointsTableView_},
                                                             {"addPointToVisitButton", addPointToVisitButton_},
                                                             {"iconsTableView", iconsTableView_},
                                                             {"editingTimeLabel", editingTimeLabel_},
                                                             {"endEditingButton", endEditingButton_}};
    // This list, not the map, sets the order of adding. The map would go by name and put the add
    // button first, under the points table; here it comes after the table and is drawn over it.
    for (const auto& view : std::vector<std::shared_ptr<View>>{pointsTableView_, addPointToVisitButton_,
                                                               iconsTableView_, editingTimeLabel_, endEditingButton_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentHeader->addSubview(view);
    }
    // The icon column takes 16 + 30 + 10 = 56 points, which is why the time label starts at 56, in
    // line with the points table. The vertical chain gives the header its height: the table, the
    // end button and 20 points of gaps.
    LayoutConstraint::activateFormats(
        {"|-16-[iconsTableView(30)]-10-[pointsTableView]-16-|", "|-56-[editingTimeLabel]-[endEditingButton]-16-|",
         "[addPointToVisitButton(40)]-36-|", "V:|-10-[pointsTableView]-5-[endEditingButton]-5-|"},
        views);
    tableHeightConstraint_ = pointsTableView_->heightAnchor().constraintEqualToConstant(pointsTableHeight_);
    // A hidden button still takes part in the layout, so it is kept at 10 points until editing
    // gives it its real height.
    editingButtonHeightLayout_ = endEditingButton_->heightAnchor().constraintEqualToConstant(10);
    contentHeader->addConstraints({
        tableHeightConstraint_,
        iconsTableView_->heightAnchor().constraintEqualTo(pointsTableView_->heightAnchor()),
        iconsTableView_->centerYAnchor().constraintEqualTo(pointsTableView_->centerYAnchor()),
        editingButtonHeightLayout_,
        // On the boundary of the last two rows, inside the table's trailing side.
        addPointToVisitButton_->centerYAnchor().constraintEqualTo(pointsTableView_->bottomAnchor(), -44),
        addPointToVisitButton_->heightAnchor().constraintEqualTo(addPointToVisitButton_->widthAnchor()),
        editingTimeLabel_->firstBaselineAnchor().constraintEqualTo(endEditingButton_->firstBaselineAnchor()),
    });
}

// Changes the points table's height; the icon table follows through its own constraint, and the
// header grows or shrinks with them.
void PreRouteHeader::setTableHeight(double height) {
    pointsTableHeight_ = height;
    tableHeightConstraint_->setConstant(height);
}

// `points` is the number of rows in the tables. `indoorRoute` matters only outside editing, where
// it decides whether stops can be added.
void PreRouteHeader::editMode(bool editing, int points, bool indoorRoute) {
    pointsTableView_->setEditing(editing);
    if (editing) {
        // Up to four points are shown in full; from five on the height stays at 199 and the rest
        // is reached by scrolling.
        const bool scrolls = points >= 5;
        pointsTableView_->setScrollEnabled(scrolls);
        iconsTableView_->setScrollEnabled(scrolls);
        setTableHeight(scrolls ? 199 : points * heightRow + 1);
        editingTimeLabel_->setHidden(false);
        endEditingButton_->setHidden(false);
        addPointToVisitButton_->setHidden(true);
        pointsTableView_->reloadData();
        iconsTableView_->reloadData();
        // Must come after the reload, since the last row has to exist before it can be scrolled
        // to. With five points this is row 4 of section 0.
        if (points > 4) pointsTableView_->scrollToRow({0, points - 1}, TableViewScrollPosition::bottom, false);
        // Taken from the button's own size, which depends on its scaled font and title insets.
        editingButtonHeightLayout_->setConstant(endEditingButton_->intrinsicContentSize().height);
        return;
    }
    // At most three rows show outside editing, and with scrolling off any further ones are cut:
    // five points give the same height as three, and none gives 1.
    setTableHeight(std::min(points, 3) * heightRow + 1);
    pointsTableView_->setScrollEnabled(false);
    editingTimeLabel_->setHidden(true);
    endEditingButton_->setHidden(true);
    addPointToVisitButton_->setHidden(!indoorRoute);
    editingButtonHeightLayout_->setConstant(10);
    pointsTableView_->reloadData();
    iconsTableView_->reloadData();
}

// Gives the icon for one row. Of three rows, row 0 gets an origin icon, row 1 the stop icon and
// row 2 the destination icon; a single row counts as the origin.
std::shared_ptr<TableViewCell> PreRouteHeader::iconCell(int row, int rows, bool fromUserPosition) {
    if (row == 0) {
        // The first row uses the one cell the header keeps, outside the reuse queue, so its hidden
        // connector does not turn up in another row.
        firstCell_->imgView().setImage(frameworkImage(fromUserPosition ? "mvRutaOrigenMiubicacion" : "rutaOrigen"));
        firstCell_->dotView().setHidden(true);
        return firstCell_;
    }
    // The cast gives null both when the queue is empty and when the cell is of another type; in
    // either case a new one is made with the same identifier, so that it can be reused later.
    auto cell = std::dynamic_pointer_cast<IconCell>(iconsTableView_->dequeueReusableCell(iconCellIdentifier));
    if (!cell) cell = std::make_shared<IconCell>(TableViewCellStyle::defaultStyle, iconCellIdentifier);
    // Set on each call, because a reused cell may have served as a stop before and be the last row
    // now.
    cell->imgView().setImage(frameworkImage(row == rows - 1 ? "localizacionGrandeRoute" : "iconoRutaPaso"));
    cell->dotView().setHidden(false);
    return cell;
}

}  // namespace palvexa
