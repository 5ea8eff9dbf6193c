/*
 * Fills and lays out a card of three labels. The constructor builds three alternative constraint
 * sets once; configureForTraitCollection then picks the fonts and keeps one set active, at
 * construction and again on each trait change. setPois blanks the lines and lets the stored POI,
 * then the custom location, write them.
 */
#include "ViewControllers/Boxes/Views/PoiInfoCell.h"

#include <map>
#include <string>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/_AiCategory.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ViewControllers/Shared/RouteTimeTexts.h"
#include "platform/foundation/LocalizedFormats.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

Font titleFont(bool scaledForText) {
    return scaledForText ? FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansBold18())
                         : Fonts::sourceSansBold18();
}

Font lineFont(bool scaledForText) {
    return scaledForText ? FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16())
                         : Fonts::sourceSansRegular16();
}

// The category line of a stored POI; none when it has no subcategory with a category.
std::optional<std::string> categoryLine(const _Poi& poi) {
    const auto subcategories = poi.subcategories();
    if (subcategories.empty()) return std::nullopt;
    // Only the first subcategory decides the line, even when the POI has several.
    const auto& subcategory = subcategories.front();
    const auto category = subcategory->category();
    if (!category) return std::nullopt;
    // A category whose single subcategory has the same name would read twice, so its name is shown
    // once. Otherwise both appear: category "Food" with subcategory "Bakery" gives the two names
    // with a middle dot between them.
    if (category->subcategories().size() == 1 && subcategory->name() == category->name()) {
        return category->name().value_or("");
    }
    return category->name().value_or("") + " \u30FB " + subcategory->name().value_or("");
}

}  // namespace

PoiInfoCell::PoiInfoCell(Rect frame) : CollectionViewCell(frame) {
    titleLabel_->setTextColor(Constants::Color::blackCoorBlue);
    titleLabel_->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
    titleLabel_->setAdjustsFontForContentSizeCategory(true);
    titleLabel_->setContentHuggingPriority(750, LayoutAxis::horizontal);
    catSubLabel_->setAdjustsFontForContentSizeCategory(true);
    catSubLabel_->setTextColor(Constants::Color::greyBlue);
    catSubLabel_->setNumberOfLines(0);
    timetableLabel_->setAdjustsFontForContentSizeCategory(true);
    timetableLabel_->setTextColor(Constants::Color::blackCoorBlue);
    timetableLabel_->setNumberOfLines(0);

    auto& content = contentView();
    const std::map<std::string, std::shared_ptr<View>> views{
        {"titleLabel", titleLabel_}, {"catSubLabel", catSubLabel_}, {"timetableLabel", timetableLabel_}};
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->setLayoutName(name);
        content.addSubview(view);
    }
    const auto make = [&](const std::string& format) { return LayoutConstraint::constraints(format, 0, {}, views); };
    content.addConstraints(make("|-0-[titleLabel]-38-|"));
    // Only the leading edge is fixed here. The trailing edge comes from the normal set (100 points
    // in) or the medium set (120); the large set gives the label no height and needs none.
    content.addConstraints(make("|-0-[catSubLabel]"));
    // The width is read from the screen once, at construction: a 390-point screen gives a card 358
    // points wide.
    content.addConstraint(content.widthAnchor().constraintEqualToConstant(Screen::main().bounds().size.width - 32));
    const auto joined = [&](std::initializer_list<const char*> formats) {
        Constraints all;
        for (const char* format : formats) {
            const auto some = make(format);
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    };
    // The three sets are alternatives and stay inactive until one is chosen. A height of 0 hides a
    // line: the medium set drops the information line, and the large set drops the category line
    // as well.
    verticalNormalLayout_ = joined({"[catSubLabel]-100-|", "|-0-[timetableLabel]-110-|",
                                    "V:|-4-[titleLabel]-4-[catSubLabel]-4-[timetableLabel]-(>=4)-|"});
    verticalMediumLayout_ =
        joined({"[catSubLabel]-120-|", "V:|-4-[titleLabel]-4-[catSubLabel]-0-[timetableLabel(0)]-(>=4)-|"});
    verticalLargeLayout_ = joined({"V:|-4-[titleLabel]-0-[catSubLabel(0)]-50-[timetableLabel(0)]-(>=4)-|"});
    // This has to come after the sets are built, since it activates one of them.
    configureForTraitCollection();
}

void PoiInfoCell::traitCollectionDidChange(const TraitCollection& previous) {
    CollectionViewCell::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

void PoiInfoCell::configureForTraitCollection() {
    const auto traits = traitCollection();
    const bool followsTextSize = traits.verticalSizeClass != SizeClass::compact;
    titleLabel_->setFont(titleFont(followsTextSize));
    catSubLabel_->setFont(lineFont(followsTextSize));
    timetableLabel_->setFont(lineFont(followsTextSize));

    using C = ContentSizeCategory;
    // A compact height keeps the normal set whatever the text size, because the fonts chosen above
    // are unscaled there.
    const Constraints* chosen = &verticalNormalLayout_;
    if (followsTextSize) {
        switch (traits.preferredContentSizeCategory) {
            case C::accessibilityExtraLarge:
            case C::accessibilityExtraExtraLarge:
            case C::accessibilityExtraExtraExtraLarge:
                chosen = &verticalLargeLayout_;
                break;
            case C::extraExtraLarge:
            case C::extraExtraExtraLarge:
            case C::accessibilityMedium:
            case C::accessibilityLarge:
                chosen = &verticalMediumLayout_;
                break;
            // Sizes up to extraLarge end here and keep all three lines.
            default:
                break;
        }
    }
    for (const auto* layout : {&verticalNormalLayout_, &verticalMediumLayout_, &verticalLargeLayout_}) {
        // The other sets are released before the chosen one is activated, because they contradict
        // each other: they ask for 4, 0 and 50 points between the category and information lines.
        if (layout != chosen) LayoutConstraint::deactivate(*layout);
    }
    LayoutConstraint::activate(*chosen);
}

void PoiInfoCell::setPois(std::shared_ptr<const PointToVisit> poi, const std::optional<AirportControls>& controls) {
    currentPois_ = std::move(poi);
    // A reused card never keeps the lines of the point it showed before.
    catSubLabel_->setText("");
    timetableLabel_->setText("");
    titleLabel_->setText(currentPois_ ? currentPois_->pat_nombre().value_or("") : "");
    // A null point leaves a blank card, since all three labels have been emptied by now.
    if (!currentPois_) return;
    if (const auto stored = currentPois_->storedPoi()) showStoredPoi(*stored, controls);
    // This runs after the stored POI, so the lines of a location with a saved date replace what
    // was written above. Without a date showCustomLocation returns early and leaves both lines
    // alone.
    if (const auto* custom = dynamic_cast<const CustomLocation*>(currentPois_.get())) showCustomLocation(*custom);
}

void PoiInfoCell::showCustomLocation(const CustomLocation& location) {
    const auto savedAt = location.timeStampDate();
    if (!savedAt) return;
    const auto title = location.locationTitle();
    // With a title the line is the title, a bullet and the date alone; without one the date also
    // carries the time.
    catSubLabel_->setText(title ? *title + " \u2022 " + platform::mediumDateText(*savedAt)
                                : platform::mediumDateShortTimeText(*savedAt));
    timetableLabel_->setText(location.locationDetailTitle().value_or(""));
}

void PoiInfoCell::showStoredPoi(const _Poi& poi, const std::optional<AirportControls>& controls) {
    if (const auto line = categoryLine(poi)) catSubLabel_->setText(*line);

    const auto crossing = poi.timeToThrough(controls);
    const auto minutes = crossing ? wholeMinutes(*crossing) : std::nullopt;
    // Either no wait is known for this POI or wholeMinutes gave no number for it. The line then
    // shows pat_horario_0, or pat_horario_1 when the first is absent, or stays empty when both
    // are.
    if (!minutes) {
        timetableLabel_->setText(poi.pat_horario_0().value_or(poi.pat_horario_1().value_or("")));
        return;
    }
    // The attributed runs carry their own colour, so the label's present one is read and passed to
    // both.
    const auto color = timetableLabel_->textColor();
    AttributedString warning("Attention please: the estimated time of the control step is",
                             plainTextAttributes(lineFont(true), color));
    // The bold run starts with the space that parts it from the sentence and ends with the full
    // stop, so only the time stands out.
    warning.append(std::string(" ").append(minutesTimeText(*minutes)).append("."),
                   plainTextAttributes(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansBold16()), color));
    timetableLabel_->setAttributedText(std::move(warning));
}

}  // namespace palvexa
