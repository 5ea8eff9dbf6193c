/*
 * Builds one of two contents in the constructor and keeps it for the cell's life: a rounded
 * location box with an icon when a position is given, otherwise a centred heading above the
 * airport's name. Both paths fill the same detail label, so detailText() reads back whichever text
 * was built. Nothing updates the content later, so a changed position or airport needs a new cell.
 */
#include "ViewControllers/SearchViewControllers/Model/Views/HeaderSearchCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

namespace {

using namespace platform::ui;

// Tries the most exact text first. An indoor position whose building and level are both found
// gives, for example, "Terminal 1, Floor 2"; if either lookup fails, even an indoor position falls
// through to the "not in the airport" text with the airport's code. Without an airport or a code
// the result is empty.
std::string locationText(const InLocation& position, const std::shared_ptr<_Airport>& airport) {
    if (!airport) return "";
    if (position.isIndoor) {
        // A position without a building or floor is looked up as 0, so a missing value takes the
        // same path as an unknown one.
        const auto building = airport->buildingFrom(position.buildingID.value_or(0));
        const auto level = building ? building->levelFrom(position.floorLevel.value_or(0)) : nullptr;
        if (level) {
            return building->name().value_or("") + ", " + platform::localized("Floor") + " " +
                   level->name().value_or("");
        }
    }
    const auto iata = airport->iata();
    return iata ? platform::localized("You are not in the airport") + " " + *iata : "";
}

}  // namespace

HeaderSearchCell::HeaderSearchCell(std::optional<InLocation> userPosition, std::shared_ptr<_Airport> airport) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    if (userPosition) {
        buildUserPosition(*userPosition, airport);
    } else {
        buildAirportTitle(airport);
    }
}

void HeaderSearchCell::buildAirportTitle(const std::shared_ptr<_Airport>& airport) {
    const FontMetrics title3(TextStyle::title3);
    auto header = std::make_shared<Label>();
    header->setTextAlignment(TextAlignment::center);
    header->setFont(title3.scaledFont(Fonts::sourceSansRegular18()));
    header->setAdjustsFontForContentSizeCategory(true);
    header->setText(platform::localized("Airport"));
    detail_->setTextAlignment(TextAlignment::center);
    detail_->setFont(title3.scaledFont(Fonts::sourceSansBold20()));
    detail_->setAdjustsFontForContentSizeCategory(true);
    // A long name may shrink to 80 percent of its font size, and with no line limit it may also
    // wrap.
    detail_->setAdjustsFontSizeToFitWidth(true);
    detail_->setMinimumScaleFactor(0.8);
    detail_->setNumberOfLines(0);
    detail_->setText(airport ? airport->name().value_or("") : "");
    const std::map<std::string, std::shared_ptr<View>> views{{"headerLabel", header}, {"airportNameLabel", detail_}};
    // The bars in the formats stand for the superview's edges, so the labels must be added before
    // the formats are activated.
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    LayoutConstraint::activateFormats(
        {"|-16-[headerLabel]-16-|", "|-16-[airportNameLabel]-16-|", "V:|-[headerLabel]-[airportNameLabel]-|"}, views);
}

void HeaderSearchCell::buildUserPosition(const InLocation& position, const std::shared_ptr<_Airport>& airport) {
    // Set on this path alone; the airport title leaves it false.
    showsUserPosition_ = true;
    auto back = std::make_shared<View>();
    back->setBackgroundColor(Constants::Color::bgStandard);
    back->layer().setCornerRadius(10);
    back->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView().addSubview(back);
    LayoutConstraint::activateFormats({"|-16-[backView]-16-|", "V:|-25-[backView]-24-|"}, {{"backView", back}});

    auto label = std::make_shared<Label>();
    label->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16()));
    label->setTextColor(Constants::Color::blackCoorBlue);
    label->setText(platform::localized("YOUR LOCATION"));
    label->setNumberOfLines(0);
    label->setAdjustsFontForContentSizeCategory(true);
    detail_->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    detail_->setTextColor(Constants::Color::blackCoorBlue);
    detail_->setAdjustsFontForContentSizeCategory(true);
    detail_->setText(locationText(position, airport));
    auto icon = std::make_shared<ImageView>(Image::named("Localizacion-guiado-VQ", Constants::SDK_BUNDLE()));
    // At 250 against the labels' 750, the icon gives way first when height is short, so the texts
    // are not cut.
    icon->setContentCompressionResistancePriority(250, LayoutAxis::horizontal);
    icon->setContentCompressionResistancePriority(250, LayoutAxis::vertical);
    for (const auto& text : {label, detail_}) {
        text->setContentHuggingPriority(750, LayoutAxis::vertical);
        text->setContentCompressionResistancePriority(750, LayoutAxis::vertical);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"label", label}, {"detailLabel", detail_}, {"icon", icon}};
    // These go into the box and not the content view, so the margins in the formats below count
    // from the box's edges.
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        back->addSubview(view);
    }
    LayoutConstraint::activateFormats(
        {"|-16-[label]-[icon]-|", "|-16-[detailLabel]-[icon]", "V:|-[label]-0-[detailLabel]-|", "V:|-[icon]-|"}, views);
    // The formats fix only the icon's top and bottom; tying width to height keeps it square and
    // gives the labels their right limit.
    LayoutConstraint::activate({icon->widthAnchor().constraintEqualTo(icon->heightAnchor())});
}

std::string HeaderSearchCell::detailText() const { return detail_->text(); }

// The constructor turns the table's own selection style off, so the dimming here is what marks a
// selected header. Both values are set, so deselecting restores full opacity.
void HeaderSearchCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    layer().setOpacity(selected ? 0.6F : 1.0F);
}

}  // namespace palvexa
