/*
 * Lays out a floor label, a thin line and a terminal badge as one card and redraws them from map
 * notifications. mapDidChanged hands each notification's values to applyMapChange on the main
 * thread, which sets texts, colours and mode. modeChanged then turns the mode into a size, the
 * visible views and one of two vertical constraint sets. Code that assigns mode must call
 * modeChanged afterwards, as the assignment alone alters nothing on screen. A trait change goes
 * through modeChanged too, so fonts and size are worked out again.
 */
#include "ViewControllers/Views/SelectTerFloorButton.h"

#include <algorithm>

#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"

namespace palvexa {

using namespace platform::ui;

SelectTerFloorButton::SelectTerFloorButton(std::shared_ptr<const OpenAirportSource> airport)
    : selectionAccessibilityLabel(platform::localized("map view")), airport_(std::move(airport)) {
    setBackgroundColor(Color::white());
    layer().setCornerRadius(8);
    layer().setShadowColor(Color::black());
    layer().setShadowRadius(4);
    layer().setShadowOpacity(0.24F);
    layer().setShadowOffset({0, 2});
    setIsAccessibilityElement(true);
    // The card speaks as a single button: its labels and line are taken out of accessibility
    // below, so what they show has to be put into the card's own label.
    setShouldGroupAccessibilityChildren(true);
    setAccessibilityTraits(kTraitButton);
    setAccessibilityLabel(selectionAccessibilityLabel);
    setAccessibilityHint(platform::localized("Se centrará el mapa en la selección"));

    const FontMetrics metrics = FontMetrics::defaultMetrics();
    terminalLabel->setFont(metrics.scaledFont(Fonts::sourceSansSemiBold15()));
    terminalLabel->setAdjustsFontForContentSizeCategory(true);
    terminalLabel->layer().setCornerRadius(12);
    // Clipping keeps the badge's background inside its rounded corners.
    terminalLabel->setClipsToBounds(true);
    terminalLabel->setTextAlignment(TextAlignment::center);
    terminalLabel->setAdjustsFontSizeToFitWidth(true);
    terminalLabel->setMinimumScaleFactor(0.9);
    terminalLabel->setIsAccessibilityElement(false);
    floorLabel->setFont(metrics.scaledFont(Fonts::sourceSansBold16()));
    floorLabel->setAdjustsFontForContentSizeCategory(true);
    floorLabel->setTextColor(Constants::Color::blackCoorBlue);
    floorLabel->setTextAlignment(TextAlignment::center);
    floorLabel->setIsAccessibilityElement(false);
    line->setBackgroundColor(Constants::Color::ligthGreyCompl);
    line->setIsAccessibilityElement(false);
    // Gives the badge its outside look until the first usable notification arrives.
    showOutside();

    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{floorLabel, line, terminalLabel}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"floorLabel", floorLabel}, {"line", line}, {"terminalLabel", terminalLabel}};
    const auto visual = [&](const char* format) {
        return LayoutConstraint::constraints(format, kFormatNone, {}, views);
    };
    // The horizontal constraints hold in both modes, so they are activated once and not stored.
    LayoutConstraint::activateFormats({"|-8-[terminalLabel]-8-|", "|-8-[floorLabel]-8-|"}, views);
    LayoutConstraint::activate(
        {line->centerXAnchor().constraintEqualTo(centerXAnchor()), line->widthAnchor().constraintEqualToConstant(1)});
    // Fixed parts take 8 + 0 + 10 + 6 + 8 = 32 points. In a 40 by 80 card that leaves 48, or 24
    // for each label, and the width is 40 - 16 = 24, so the badge's radius of 12 makes it a
    // circle.
    allConstraints = visual("V:|-8-[floorLabel]-0-[line(10)]-6-[terminalLabel(==floorLabel)]-8-|");
    onlyTermConstraints = visual("V:|-8-[terminalLabel]-8-|");
    LayoutConstraint::activate(allConstraints);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, [this](const platform::Notification& notification) { mapDidChanged(notification); },
        mapDidChangedNotification);
    // modeChanged replaces the set activated above with the terminal-only one, so the card starts
    // as a single square.
    mode = SelectorMode::seeTerminalOnly;
    modeChanged();
}

// The observer's callback holds a bare pointer to this card, so the registration must not outlive
// it.
SelectTerFloorButton::~SelectTerFloorButton() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void SelectTerFloorButton::showOutside() {
    terminalLabel->setText("T");
    terminalLabel->setTextColor(Constants::Color::blackCoorBlue);
    terminalLabel->setBackgroundColor(Color::white());
    terminalLabel->layer().setBorderWidth(1);
    terminalLabel->layer().setBorderColor(Constants::Color::blackCoorBlue);
    terminalLabel->layer().setCornerRadius(12);
}

// A compact height gives a fixed 40 and unscaled fonts. Otherwise the side grows with the text
// size but has a floor: a scaled value of 35 still gives 40, and in the accessibility categories,
// which start from the smaller base of 26, a scaled value of 45 gives 50.
double SelectTerFloorButton::dimensionForTraitCollection() {
    const TraitCollection traits = traitCollection();
    if (traits.verticalSizeClass == SizeClass::compact) {
        terminalLabel->setFont(Fonts::sourceSansSemiBold15());
        floorLabel->setFont(Fonts::sourceSansBold16());
        return 40;
    }
    const FontMetrics metrics = FontMetrics::defaultMetrics();
    terminalLabel->setFont(metrics.scaledFont(Fonts::sourceSansSemiBold15(), traits));
    floorLabel->setFont(metrics.scaledFont(Fonts::sourceSansBold16(), traits));
    if (isAccessibilityCategory(traits.preferredContentSizeCategory)) {
        return std::max(metrics.scaledValue(26, traits), 50.0);
    }
    return std::max(metrics.scaledValue(35, traits), 40.0);
}

// Reads the side first, which also refreshes the fonts, then applies the mode. Each case
// deactivates one vertical set before activating the other, because both place terminalLabel and
// would conflict if active together. With a side of 40 the card is 40 by 80 for seeAll and 40 by
// 40 for seeTerminalOnly; nothing only hides it and keeps the last size.
void SelectTerFloorButton::modeChanged() {
    const double side = dimensionForTraitCollection();
    switch (mode) {
        case SelectorMode::seeAll:
            setHidden(false);
            line->setHidden(false);
            floorLabel->setHidden(false);
            currentSize = {side, 2 * side};
            LayoutConstraint::deactivate(onlyTermConstraints);
            LayoutConstraint::activate(allConstraints);
            break;
        case SelectorMode::seeTerminalOnly:
            setHidden(false);
            line->setHidden(true);
            floorLabel->setHidden(true);
            currentSize = {side, side};
            LayoutConstraint::deactivate(allConstraints);
            LayoutConstraint::activate(onlyTermConstraints);
            break;
        case SelectorMode::nothing:
            setHidden(true);
            break;
    }
    // intrinsicContentSize returns currentSize, so the layout has to be told to ask for it again.
    invalidateIntrinsicContentSize();
}

void SelectTerFloorButton::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    modeChanged();
}

// The block keeps its own copy of the user info and only a weak reference to the card, so a card
// destroyed before the block runs is skipped.
void SelectTerFloorButton::mapDidChanged(const platform::Notification& notification) {
    WeakRef<SelectTerFloorButton> weak(this);
    platform::onMain([weak, userInfo = notification.userInfo] {
        if (auto* card = weak.get()) card->applyMapChange(userInfo);
    });
}

void SelectTerFloorButton::applyMapChange(const platform::Value::Dictionary& userInfo) {
    const auto field = [&](const char* key) -> const platform::Value* {
        const auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : &found->second;
    };
    const platform::Value* indoor = field("isIndoor");
    // Without a readable flag the card stays as it was.
    if (!indoor || !indoor->asBool()) return;
    if (!*indoor->asBool()) {
        showOutside();
        mode = SelectorMode::seeTerminalOnly;
        setAccessibilityLabel(selectionAccessibilityLabel);
        modeChanged();
        return;
    }
    const platform::Value* buildID = field("buildID");
    const platform::Value* floorID = field("floorIDKey");
    // Everything is looked up before anything is changed, so a missing ID, airport, building or
    // level leaves the previous selection whole.
    if (!buildID || !buildID->asInteger() || !floorID || !floorID->asInteger()) return;
    const auto airport = airport_ ? airport_->openAirport() : nullptr;
    const auto building = airport ? airport->buildingFrom(*buildID->asInteger()) : nullptr;
    const auto level = building ? building->levelFrom(*floorID->asInteger()) : nullptr;
    if (!level) return;

    const auto colour = [](const std::optional<std::string>& text) {
        return (text ? colorFromCartoHex(*text) : std::nullopt).value_or(Constants::Color::bgStandard);
    };
    terminalLabel->setText(building->shortName().value_or(""));
    terminalLabel->setBackgroundColor(colour(building->color()));
    terminalLabel->setTextColor(colour(building->fontColor()));
    // Removes the outline that showOutside draws; the next line also replaces its radius, with 4
    // for a building of another category or of none.
    terminalLabel->layer().setBorderWidth(0);
    terminalLabel->layer().setCornerRadius(building->category() == std::optional<std::string>("TERMINAL") ? 12 : 4);
    mode = SelectorMode::seeAll;
    floorLabel->setText(level->name().value_or(""));
    // With building "Terminal 1" and level "2", the untranslated text would be "map view, current
    // selection:, Terminal 1 floor 2".
    setAccessibilityLabel(selectionAccessibilityLabel + ", " + platform::localized("current selection:") + ", " +
                          building->name().value_or("") + " " + platform::localized("floor") + " " +
                          level->name().value_or(""));
    modeChanged();
}

}  // namespace palvexa
