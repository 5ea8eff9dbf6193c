/*
 * Lays out one row of the route list and fills it for a step, a place, the user's position or the
 * drive to the airport. The constructor builds the views and two alternative constraint sets, and
 * the traits decide which set is active. A row is then filled through one of the public set
 * methods, which write the labels, the background and the heights of two collapsible bands. The
 * same cell can be filled again for another kind of row, so these methods also undo what an
 * earlier one left behind. fittingHeight adds up the same spacings by hand from the current texts
 * and band heights, so it is meaningful only after a set method has run.
 */
#include "ViewControllers/PreRoute/Sons/Views/InstructionCell.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ViewControllers/Map/ProtocolsAndAux/AccessibleTexts.h"
#include "ViewControllers/Shared/RouteTimeTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Used by both constraint sets and by fittingHeight, so a change here moves the layout and the
// computed height together. Most other spacings are literals that appear in both places and must
// be edited in pairs.
constexpr double kStandardSpacing = 8;

std::string L(const char* key) { return platform::localized(key); }

// Fonts follow the user's text size. Texts that are measured by hand must be measured with the
// same scaled font their label uses, or the band heights will not match what is drawn.
Font scaled(const Font& font, TextStyle style = TextStyle::body) { return FontMetrics(style).scaledFont(font); }

// An empty name gives a null image, which clears the icon instead of looking up an image with no
// name.
ImageRef frameworkImage(const std::string& name) {
    return name.empty() ? nullptr : Image::named(name, Constants::SDK_BUNDLE());
}

double screenWidth() { return Screen::main().bounds().size.width; }

// Halves go away from zero, so 2.5 becomes 3 and 0.4 becomes 0. Callers that must not show 0 apply
// their own minimum.
long long roundedHalfAway(double value) { return std::llround(value); }

}  // namespace

InstructionCell::InstructionCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    setBackgroundColor(Color::white());
    // Keeps the labels of one row together for a screen reader, so it finishes this row before
    // moving to a neighbour.
    contentView().setShouldGroupAccessibilityChildren(true);

    changeLabel_->setFont(scaled(Fonts::sourceSansSemiBold16()));
    changeLabel_->setTextColor(Constants::Color::blackCoorBlue);
    changeLabel_->setTextAlignment(TextAlignment::center);
    changeLabel_->setAdjustsFontSizeToFitWidth(true);
    timeLabel_->setFont(scaled(Fonts::sourceSansRegular16()));
    timeLabel_->setTextColor(Constants::Color::blackCoorBlue);
    timeLabel_->setTextAlignment(TextAlignment::right);
    timeLabel_->setNumberOfLines(0);
    pLabel_->setTextColor(Constants::Color::blackCoorBlue);
    distLabel_->setFont(scaled(Fonts::sourceSansBlack26(), TextStyle::title1));
    distLabel_->setTextColor(Constants::Color::blackCoorBlue);
    distLabel_->setNumberOfLines(0);
    instLabel_->setFont(scaled(Fonts::sourceSansRegular16()));
    instLabel_->setTextColor(Constants::Color::greyBlue);
    instLabel_->setNumberOfLines(0);
    changeBackView_->setBackgroundColor(Constants::Color::bgStandard);
    changeBackView_->layer().setCornerRadius(8);
    // Only the top corners are rounded, because this band is pinned to the bottom edge of the
    // cell.
    changeBackView_->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    optionalTextLabel_->setFont(scaled(Fonts::sourceSansRegular16()));
    optionalTextLabel_->setTextColor(Constants::Color::redTextSecurity);
    optionalTextLabel_->setNumberOfLines(0);
    optionalTextLabel_->setHidden(true);

    // The constraint sets have to exist before the traits can choose between them, so this order
    // matters.
    buildLayout();
    configureForTraitCollection();
}

// Adds all the views first and relates them afterwards, because a constraint between two views
// needs them in a common hierarchy. The two band labels sit inside their band views, the rest
// directly in the content view.
void InstructionCell::buildLayout() {
    auto& content = contentView();
    for (const auto& view : std::vector<std::shared_ptr<View>>{icon_, timeLabel_, pLabel_, distLabel_, instLabel_,
                                                               optionalBackView_, changeBackView_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }
    optionalBackView_->setLayoutName("optionalBackView");
    for (const auto& [parent, label] :
         {std::pair{optionalBackView_, optionalTextLabel_}, {changeBackView_, changeLabel_}}) {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(label);
    }

    layOutBands();
    // Both sets are built once and kept. Switching text size later only swaps which one is active
    // and creates no new constraints.
    normalLayout_ = makeNormalLayout();
    accessibilityLayout_ = makeAccessibilityLayout();
}

// The two bands under the instruction and the heights the configurations change.
void InstructionCell::layOutBands() {
    auto& content = contentView();
    // These three constraints are kept as members because the set methods change their constants
    // for each row. Both bands start at zero height, which is their collapsed state.
    pLabelLayout_ = pLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 20);
    changeBackLayout_ = changeBackView_->heightAnchor().constraintEqualToConstant(0);
    optionalTextLayout_ = optionalBackView_->heightAnchor().constraintEqualToConstant(0);
    // These hold in both layouts. The optional label fills its band from top to bottom, while the
    // change label is pinned only 8 below the top of its band, so that band's height comes from
    // its constant alone.
    content.addConstraints({
        changeLabel_->leadingAnchor().constraintEqualTo(changeBackView_->leadingAnchor(), 16),
        changeLabel_->trailingAnchor().constraintEqualTo(changeBackView_->trailingAnchor(), -16),
        changeLabel_->topAnchor().constraintEqualTo(changeBackView_->topAnchor(), 8),
        optionalTextLabel_->leadingAnchor().constraintEqualTo(optionalBackView_->leadingAnchor(), 16),
        optionalTextLabel_->trailingAnchor().constraintEqualTo(optionalBackView_->trailingAnchor(), -16),
        optionalTextLabel_->topAnchor().constraintEqualTo(optionalBackView_->topAnchor()),
        optionalTextLabel_->bottomAnchor().constraintEqualTo(optionalBackView_->bottomAnchor()),
        changeBackView_->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 16),
        changeBackView_->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -16),
        optionalBackView_->leadingAnchor().constraintEqualTo(content.leadingAnchor()),
        optionalBackView_->trailingAnchor().constraintEqualTo(content.trailingAnchor()),
        pLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(28),
        pLabelLayout_,
        changeBackLayout_,
        optionalTextLayout_,
    });
}

// The icon on the left with the distance and the instruction beside it, the time on the right.
Constraints InstructionCell::makeNormalLayout() {
    // The vertical chain runs from the distance through the instruction and the two bands to the
    // bottom of the content, and it has to stay unbroken for the content to define its height. The
    // time column has a fixed width of 56, which leaves the rest of the line to the instruction.
    auto& content = contentView();
    return {
        icon_->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 26),
        icon_->widthAnchor().constraintEqualToConstant(50),
        icon_->heightAnchor().constraintEqualToConstant(50),
        icon_->topAnchor().constraintEqualTo(content.topAnchor(), 21),
        pLabel_->leadingAnchor().constraintEqualTo(icon_->trailingAnchor(), 24),
        distLabel_->leadingAnchor().constraintEqualTo(pLabel_->trailingAnchor(), 4),
        distLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 20),
        distLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(28),
        timeLabel_->leadingAnchor().constraintGreaterThanOrEqualTo(distLabel_->trailingAnchor(), 10),
        timeLabel_->widthAnchor().constraintEqualToConstant(56),
        timeLabel_->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -16),
        timeLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 27),
        timeLabel_->leadingAnchor().constraintEqualTo(instLabel_->trailingAnchor(), 8),
        instLabel_->leadingAnchor().constraintEqualTo(icon_->trailingAnchor(), 24),
        instLabel_->topAnchor().constraintEqualTo(distLabel_->bottomAnchor()),
        instLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(21),
        optionalBackView_->topAnchor().constraintEqualTo(instLabel_->bottomAnchor(), 22),
        changeBackView_->topAnchor().constraintEqualTo(optionalBackView_->bottomAnchor(), kStandardSpacing),
        changeBackView_->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
    };
}

// At the largest text sizes on a narrow screen: a bigger icon, the instruction and the time below it.
Constraints InstructionCell::makeAccessibilityLayout() {
    // The instruction has two minimum tops, so it starts below whichever reaches lower, the icon
    // or the distance with a gap of 10. The time moves under the instruction, so here the optional
    // band hangs from the time and not from the instruction.
    auto& content = contentView();
    return {
        icon_->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 26),
        icon_->widthAnchor().constraintEqualToConstant(100),
        icon_->heightAnchor().constraintEqualToConstant(100),
        icon_->topAnchor().constraintEqualTo(content.topAnchor(), 10),
        pLabel_->leadingAnchor().constraintEqualTo(icon_->trailingAnchor(), 24),
        distLabel_->leadingAnchor().constraintEqualTo(pLabel_->trailingAnchor(), 4),
        distLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 20),
        distLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(28),
        distLabel_->trailingAnchor().constraintLessThanOrEqualTo(content.trailingAnchor(), -10),
        timeLabel_->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 16),
        timeLabel_->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -16),
        timeLabel_->topAnchor().constraintEqualTo(instLabel_->bottomAnchor(), kStandardSpacing),
        instLabel_->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 16),
        instLabel_->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -16),
        instLabel_->heightAnchor().constraintGreaterThanOrEqualToConstant(21),
        instLabel_->topAnchor().constraintGreaterThanOrEqualTo(icon_->bottomAnchor()),
        instLabel_->topAnchor().constraintGreaterThanOrEqualTo(distLabel_->bottomAnchor(), 10),
        optionalBackView_->topAnchor().constraintEqualTo(timeLabel_->bottomAnchor(), kStandardSpacing),
        changeBackView_->topAnchor().constraintEqualTo(optionalBackView_->bottomAnchor(), kStandardSpacing),
        changeBackView_->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
    };
}

void InstructionCell::configureForTraitCollection() {
    // Both conditions must hold. The largest text sizes on a regular-width screen still use the
    // normal layout, as does ordinary text on a compact one.
    const auto traits = traitCollection();
    const bool large = isAccessibilityCategory(traits.preferredContentSizeCategory) &&
                       traits.horizontalSizeClass == SizeClass::compact;
    // The old set goes first, because the two sets pin the same views differently and would
    // conflict if both were active even briefly. On the first call there is nothing active to
    // remove.
    LayoutConstraint::deactivate(large ? normalLayout_ : accessibilityLayout_);
    LayoutConstraint::activate(large ? accessibilityLayout_ : normalLayout_);
}

// Repeats the active layout's arithmetic for a cell of the given width. In the normal layout with
// one-line texts at their minimum heights, the distance ends at 20 + 28 = 48 and the instruction
// at 69. The icon ends at 71 and wins, and adding 22 and the 8 between two collapsed bands gives
// 101.
double InstructionCell::fittingHeight(double width) const {
    // An empty label counts as zero before the minimum is applied, so an empty distance still
    // takes 28 while an empty time, whose minimum is 0, takes no room.
    const auto heightOf = [](const Label& label, double labelWidth, double atLeast) {
        return std::max(atLeast, label.text().empty() ? 0 : measuredTextHeight(label.text(), label.font(), labelWidth));
    };
    // The gap between the bands remains even when both are collapsed, as it does in the
    // constraints.
    const double bands = optionalTextLayout_->constant() + kStandardSpacing + changeBackLayout_->constant();
    const double distBottom = 20 + heightOf(*distLabel_, width, 28);
    if (!usesAccessibilityLayout()) {
        // What remains beside the icon and the time column: a width of 375 leaves 375 - 100 - 8 -
        // 56 - 16 = 195 for the instruction.
        const double instWidth = width - (26 + 50 + 24) - 8 - 56 - 16;
        return std::max(distBottom + heightOf(*instLabel_, instWidth, 21), 21.0 + 50) + 22 + bands;
    }
    // The icon's bottom at 110 decides until the distance grows past 80 high. With a distance 120
    // high the instruction starts at 20 + 120 + 10 = 150.
    const double instTop = std::max(10.0 + 100, distBottom + 10);
    const double instBottom = instTop + heightOf(*instLabel_, width - 32, 21);
    return instBottom + kStandardSpacing + heightOf(*timeLabel_, width - 32, 0) + kStandardSpacing + bands;
}

// A change of text size or width while the cell exists can call for the other layout. Band heights
// are not measured again here; they change when the row is next filled.
void InstructionCell::traitCollectionDidChange(const TraitCollection& previous) {
    TableViewCell::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

// Opens the band to the height of its text plus 16. The text is measured at the screen width less
// the label's margins of 16 on each side, so the result suits a cell that spans the screen.
void InstructionCell::showOptionalText(const std::string& text) {
    optionalTextLabel_->setHidden(false);
    optionalTextLabel_->setText(text);
    optionalTextLayout_->setConstant(
        measuredTextHeight(text, scaled(Fonts::sourceSansRegular16()), screenWidth() - 32) + 16);
}

// The label keeps its old text, so it is both hidden and given no height. fittingHeight looks only
// at the height constant and therefore ignores that text.
void InstructionCell::hideOptionalBand() {
    optionalTextLayout_->setConstant(0);
    optionalTextLabel_->setHidden(true);
}

// Emptying the spoken label as well keeps a reused cell from announcing the floor change of an
// earlier row.
void InstructionCell::hideChangeBand() {
    changeBackView_->setHidden(true);
    changeLabel_->setHidden(true);
    changeBackLayout_->setConstant(0);
    changeLabel_->setAccessibilityLabel(std::string());
}

void InstructionCell::setStep(const Step& step, const std::optional<Step>&, int waitMinutes, const _Airport* airport) {
    // A place row leaves styled text in this label, so it is cleared before the plain instruction
    // is set below.
    instLabel_->setAttributedText({});
    // Place rows move this label to 21 and give it another font, so both are set again for a step.
    pLabelLayout_->setConstant(20);
    pLabel_->setFont(scaled(Fonts::sourceSansRegular26(), TextStyle::title1));
    pLabel_->setText(L("in"));
    showStepWarning(step, waitMinutes);
    icon_->setImage(frameworkImage(step.instruction.iconName()));
    instLabel_->setText(step.instruction.actionText());
    showStepTimeAndDistance(step);
    showFloorOrBuildingChange(step, airport);
}

// A control's wait, a ride's length or a one-way passage: in the optional band, on red for the warnings.
void InstructionCell::showStepWarning(const Step& step, int waitMinutes) {
    // A step can carry several marks but shows one message. Security comes before passport
    // control, either control before a ride, and a bus before a train; a one-way passage is
    // mentioned only when none of these apply.
    const auto& special = step.specialStep;
    const bool security = special.contains(SpecialStep::securityControl);
    const bool passport = !security && special.contains(SpecialStep::passportControl);
    if (security || passport) {
        contentView().setBackgroundColor(Constants::Color::redSecurity);
        showOptionalText(L(security ? "Estimated time to cross security control"
                                    : platform::textKey("Estimated time to cross passport control")) +
                         " " + minutesTimeText(waitMinutes));
    } else if (special.contains(SpecialStep::bus) || special.contains(SpecialStep::train)) {
        // White is set explicitly, since the cell may still be red from a control or one-way row.
        contentView().setBackgroundColor(Color::white());
        showOptionalText(L("The estimated time is") +
                         L(special.contains(SpecialStep::bus) ? " 7 minutes" : platform::textKey(" 3 minutes")));
    } else {
        // Starts from the plain state and reopens the band only for a one-way action, so ordinary
        // steps end up with no band and a white background.
        hideOptionalBand();
        contentView().setBackgroundColor(Color::white());
        if (std::holds_alternative<StepInstruction::OneWayAction>(step.instruction.action)) {
            contentView().setBackgroundColor(Constants::Color::redSecurity);
            showOptionalText(L("Attention: You couldn't go back."));
        }
    }
}

// Shows the step's own time and distance, leaving out the link and the waits. A time of 200 with a
// link of 30 and waits of 60 and 20 leaves 90 seconds, which is 1.5 minutes and is shown as 2 min.
void InstructionCell::showStepTimeAndDistance(const Step& step) {
    const double seconds = step.time - step.linkTime - step.waitEnter - step.waitExit;
    if (seconds < 60) {
        timeLabel_->setText(std::to_string(roundedHalfAway(seconds)) + " s");
        // The label shows abbreviated units, so a screen reader gets a spoken form. Every branch
        // has to set it, or a reused cell would keep reading the earlier row's time.
        timeLabel_->setAccessibilityLabel(verboseValueIn(seconds, platform::MeasureUnit::seconds));
    } else {
        const auto minutes = std::max(1LL, roundedHalfAway(seconds / 60));
        timeLabel_->setText(std::to_string(minutes) + " " + L("min"));
        timeLabel_->setAccessibilityLabel(verboseValueIn(static_cast<double>(minutes), platform::MeasureUnit::minutes));
    }
    // At least 1 m is shown, so a remainder of 0.3, which rounds to 0, does not read as no
    // distance at all.
    distLabel_->setText(std::to_string(std::max(1LL, roundedHalfAway(step.distance - step.linkDistance))) + " m");
}

// The building and floor the step leads to, in the change band.
void InstructionCell::showFloorOrBuildingChange(const Step& step, const _Airport* airport) {
    if (!step.hasFloorOrBuildingChange) {
        hideChangeBand();
        return;
    }
    changeBackView_->setHidden(false);
    changeLabel_->setHidden(false);
    // No airport and an unknown building both end as null here and are handled alike below.
    const auto building = airport ? airport->buildingFrom(step.buildingAfter) : nullptr;
    if (!building) {
        // Nothing can be named: an empty band rather than the text of the row this cell showed before.
        changeLabel_->setText("");
        changeLabel_->setAccessibilityLabel(std::string());
        changeBackLayout_->setConstant(0);
        return;
    }
    // An unknown floor does not suppress the band; the building is still named and the floor's
    // name is left empty.
    const auto floor = building->levelFrom(step.floorAfter);
    const auto floorName = floor ? floor->name().value_or("") : std::string();
    const std::string text = building->name().value_or("") + ". " + L("Floor") + " " + floorName;
    changeLabel_->setText(text);
    changeLabel_->setAccessibilityLabel(L("You will reach") + " " + text);
    // The extra 16 covers the 8 above the label and leaves the same below it.
    changeBackLayout_->setConstant(measuredTextHeight(text, scaled(Fonts::sourceSansSemiBold16()), screenWidth() - 38) +
                                   16);
}

// Clears what a step or drive row may have written, for the two kinds of place row. It leaves the
// optional band, the background and the icon alone, so its callers set those themselves.
void InstructionCell::resetToPoiOrPosition() {
    pLabelLayout_->setConstant(21);
    timeLabel_->setText("");
    distLabel_->setText("");
    instLabel_->setText("");
    instLabel_->setAttributedText({});
    // Removes the spoken time set by an earlier step, which clearing the visible text alone would
    // not do.
    timeLabel_->setAccessibilityLabel(std::nullopt);
    pLabel_->setFont(scaled(Fonts::sourceSansBold20(), TextStyle::title3));
    hideChangeBand();
}

// Writes a building's short name and, if the floor is found, its name in a lighter font, for
// example "T1. Floor 2". With no building it returns without touching the label, so callers must
// have emptied it first through resetToPoiOrPosition.
void InstructionCell::showPlaceLine(std::int64_t buildingId, std::int64_t levelId, const _Airport* airport) {
    const auto building = airport ? airport->buildingFrom(buildingId) : nullptr;
    if (!building) return;
    // The colour is read from the label so that both styled parts match its plain text.
    AttributedString line(building->shortName().value_or(""),
                          plainTextAttributes(scaled(Fonts::sourceSansSemiBold16()), instLabel_->textColor()));
    if (const auto floor = building->levelFrom(levelId)) {
        line.append(". " + L("Floor") + " " + floor->name().value_or(""),
                    plainTextAttributes(scaled(Fonts::sourceSansRegular16()), instLabel_->textColor()));
    }
    instLabel_->setAttributedText(std::move(line));
}

void InstructionCell::setPoi(const std::shared_ptr<const PointToVisit>& poi, const _Airport* airport) {
    hideOptionalBand();
    contentView().setBackgroundColor(Color::white());
    resetToPoiOrPosition();
    pLabel_->setText("");
    icon_->setImage(nullptr);
    // Everything is cleared before this check, so a missing place gives a blank row and not the
    // contents of the row shown before.
    if (!poi) return;
    pLabel_->setText(poi->pat_nombre().value_or(""));
    icon_->setImage(frameworkImage(poi->iconName()));
    showPlaceLine(poi->building(), poi->level(), airport);
}

// Unlike a place, the position always has a title and an icon; only the building line can stay
// empty, when the airport or the building is not found.
void InstructionCell::setCurrentPosition(const PointInRoute& position, const _Airport* airport) {
    hideOptionalBand();
    resetToPoiOrPosition();
    pLabel_->setText(L("Your location"));
    icon_->setImage(frameworkImage("bluedot"));
    contentView().setBackgroundColor(Color::white());
    showPlaceLine(position.buildID, position.levelID, airport);
}

// Shares the step's look but takes its time and distance as ready-made texts, so no rounding or
// minimum applies here. It sets the fields one by one and does not go through
// resetToPoiOrPosition, so a new field in the cell has to be handled here too.
void InstructionCell::setOutdoorRoute(const OutdoorRoute& outdoorRoute, const _Airport* airport) {
    pLabelLayout_->setConstant(20);
    pLabel_->setFont(scaled(Fonts::sourceSansRegular26(), TextStyle::title1));
    pLabel_->setText(L("in"));
    icon_->setImage(frameworkImage("carRoute"));
    contentView().setBackgroundColor(Color::white());
    hideChangeBand();
    std::string arrive = L("Arrive to airport");
    // Without an airport or a name the sentence stands on its own, with no trailing space.
    if (airport && airport->name()) {
        arrive.append(" ").append(*airport->name());
    }
    instLabel_->setText(arrive);
    timeLabel_->setText(outdoorRoute.timeText());
    // Drops a step's spoken time, so that it is not announced in place of the drive's time.
    timeLabel_->setAccessibilityLabel(std::nullopt);
    distLabel_->setText(outdoorRoute.distanteText());
    // The drive row always has the optional band open, with its height measured from the localized
    // text.
    showOptionalText(L("Estimated route to the airport, by vehicle and under normal traffic conditions."));
}

}  // namespace palvexa
