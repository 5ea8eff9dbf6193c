/*
 * Makes and fills the rows of a result list. make() does the styling that stays the same for a
 * row's life, and show() replaces the title, subtitle and image on each use, so nothing of the
 * previous result remains. Texts with several styles are built as attributed runs, which carry
 * their own fonts and so go through the same two scaling helpers as the labels.
 */
#include "ViewControllers/SearchViewControllers/Views/PoiResultCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Titles scale along the title3 curve and subtitles along the default one; use the matching helper
// for labels and runs alike, or their sizes drift apart as the text size changes.
Font titleFont(const Font& font) { return FontMetrics(TextStyle::title3).scaledFont(font); }
Font bodyFont(const Font& font) { return FontMetrics::defaultMetrics().scaledFont(font); }

}  // namespace

// Sets only the subtitle style, which provides the second label; colours, fonts and the detail
// button come from make().
PoiResultCell::PoiResultCell(const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::subtitle, reuseIdentifier) {}

std::shared_ptr<PoiResultCell> PoiResultCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<PoiResultCell>(reuseIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::none);
    cell->setTintColor(Constants::Color::blackCoorBlue);
    cell->setAccessoryType(TableViewCellAccessoryType::detailButton);
    auto& title = cell->textLabel();
    title.setFont(titleFont(Fonts::sourceSansBold18()));
    title.setTextColor(Constants::Color::blackCoorBlue);
    title.setLineBreakMode(LineBreakMode::byTruncatingMiddle);
    title.setNumberOfLines(0);
    title.setAdjustsFontForContentSizeCategory(true);
    auto& subtitle = *cell->detailTextLabel();
    subtitle.setFont(bodyFont(Fonts::sourceSansSemiBold16()));
    subtitle.setTextColor(Constants::Color::greyBlue);
    subtitle.setNumberOfLines(0);
    subtitle.setAdjustsFontForContentSizeCategory(true);

    // The visible title is a bare letter, so the button carries a spoken label of its own.
    auto& button = *cell->detailButton;
    button.setTitle("i");
    button.setTitleColor(Constants::Color::blackCoorBlue);
    button.setAccessibilityLabel(platform::localized("More info"));
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(Constants::Color::blackCoorBlue);
    // Half of the 22 point side set below, which makes the border a circle.
    button.layer().setCornerRadius(11);
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added to the cell and not to its content view, so the 16 point margin counts from the cell's
    // own edge. It must be in place before the constraints that tie it to the cell are activated.
    cell->addSubview(cell->detailButton);
    LayoutConstraint::activate({
        button.widthAnchor().constraintEqualToConstant(22),
        button.heightAnchor().constraintEqualToConstant(22),
        button.trailingAnchor().constraintEqualTo(cell->trailingAnchor(), -16),
        button.centerYAnchor().constraintEqualTo(cell->centerYAnchor()),
    });
    return cell;
}

// The caller passes the group's first POI and the group's size; a size of 0 or 1 gives the plain
// name.
void PoiResultCell::show(const _Poi& first, std::size_t groupSize, const std::shared_ptr<_Building>& building,
                         ImageRef icon) {
    const auto name = first.pat_nombre().value_or("");
    if (groupSize > 1) {
        // A group of 3 named "Café" reads "Café (3)", with the count in the regular font and in
        // green.
        AttributedString title(
            name, plainTextAttributes(titleFont(Fonts::sourceSansBold18()), Constants::Color::blackCoorBlue));
        title.append(" (" + std::to_string(groupSize) + ")",
                     plainTextAttributes(titleFont(Fonts::sourceSansRegular18()), Constants::Color::greenCoor));
        textLabel().setAttributedText(std::move(title));
    } else {
        textLabel().setText(name);
    }

    auto& subtitle = *detailTextLabel();
    if (!building) {
        // Cleared explicitly, because a reused row may still hold another result's building.
        subtitle.setText("");
    } else {
        // No colour in the runs: the label's own applies.
        TextAttributes buildingRun;
        buildingRun.font = bodyFont(Fonts::sourceSansSemiBold16());
        AttributedString text(building->name().value_or(""), buildingRun);
        // A level the building does not know leaves its name alone; a known one gives, for
        // example, "Terminal 1. Floor 2".
        if (const auto level = building->levelFrom(first.level())) {
            TextAttributes levelRun;
            levelRun.font = bodyFont(Fonts::sourceSansRegular16());
            text.append(". " + platform::localized("Floor") + " " + level->name().value_or(""), levelRun);
        }
        subtitle.setAttributedText(std::move(text));
    }
    // Set without a check, so a null icon also removes the image of the row's previous result.
    imageView().setImage(std::move(icon));
}

}  // namespace palvexa
