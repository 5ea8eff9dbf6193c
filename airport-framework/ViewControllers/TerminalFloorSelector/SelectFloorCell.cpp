/*
 * Builds one floor row and restyles it as its state is set from outside. The constructor creates
 * the parts, activates the constraints that hold for every row, and prepares three alternative
 * sets that place the sign panel and the user mark; kindOfFloor() then switches one set on, so
 * those parts have no horizontal place until it has been called. Text size drives a second group
 * of values, kept in constraints whose constants change in place, both at construction and on a
 * trait change. Presses leave through the weakly held delegate, with the floor button as the only
 * argument.
 */
#include "ViewControllers/TerminalFloorSelector/SelectFloorCell.h"

#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Neighbouring rows' boxes overlap by this much, so the column reads as one.
constexpr double kBoxOverlap = 3;

bool atAccessibilitySize(const TraitCollection& traits) {
    return isAccessibilityCategory(traits.preferredContentSizeCategory);
}

// The metrics map is empty, so formats must spell out their distances as numbers; every name in
// brackets must be a key of `views`.
Constraints visual(const std::string& format, const std::map<std::string, std::shared_ptr<View>>& views) {
    return LayoutConstraint::constraints(format, kFormatNone, {}, views);
}

void append(Constraints& to, const Constraints& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

// Order matters here: the views must be in the content view before constraints to it are
// activated, and the constraint members must exist before configureForTraitCollection() writes
// their constants.
SelectFloorCell::SelectFloorCell(TableViewCellStyle style, Position position,
                                 platform::ui::WeakRef<SelectFloorCellDelegate> delegate)
    : TableViewCell(style), position(position), textHere(platform::localized("You are here")), delegate_(delegate) {
    View& content = contentView();
    content.setBackgroundColor(Constants::Color::bgStandard);
    // The clip cuts off the 3 points by which box runs past a joined edge. Its border is 2 points
    // wide, so the whole border line on that edge falls outside the row and no line shows between
    // two floors.
    content.setClipsToBounds(true);
    setSelectionStyle(TableViewCellSelectionStyle::none);
    // The order is the stacking order: the sign panel goes in first, so box covers its inner end,
    // and the texts and icons added later stay on top of both.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
             kindFloorBackGround, box, button, youAreHereView, youAreHereLabel, kindFloorLineSeparator, kindFloorText,
             kindFloorArrivalImage, kindFloorDepartureImage}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }

    button->setBackgroundColor(Color::white());
    button->titleLabel().setFont(FontMetrics(TextStyle::title1).scaledFont(Fonts::sourceSansSemiBold26()));
    button->setTitleColor(Constants::Color::blackCoorBlue);
    button->setClipsToBounds(true);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(Constants::Color::bgStandard);
    // The button's height is the source of the row's size: width follows height, and 10 points
    // above and below give 10 + 60 + 10 = 80, or 100 once configureForTraitCollection() raises it
    // to 80. heightForRow() in the selector returns the same sums, so the two must change
    // together.
    layoutDimension = button->heightAnchor().constraintEqualToConstant(60);
    LayoutConstraint::activate({button->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
                                button->topAnchor().constraintEqualTo(content.topAnchor(), 10),
                                button->bottomAnchor().constraintEqualTo(content.bottomAnchor(), -10),
                                button->widthAnchor().constraintEqualTo(button->heightAnchor()), layoutDimension});

    box->setBackgroundColor(Color::rgb255(246, 247, 249));
    box->layer().setBorderWidth(2);
    box->layer().setBorderColor(Color::rgb255(201, 205, 209));
    box->setClipsToBounds(true);
    layoutBoxTop = box->topAnchor().constraintEqualTo(content.topAnchor());
    layoutBoxBotton = box->bottomAnchor().constraintEqualTo(content.bottomAnchor());
    // Box is 20 points wider than the button: 60 + 20 = 80, or 80 + 20 = 100 at accessibility
    // sizes. The corner radii of 40 and 50 in configurePosition() are half of these widths, which
    // makes a rounded end a half circle.
    LayoutConstraint::activate({box->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
                                box->widthAnchor().constraintEqualTo(button->widthAnchor(), 1, 20), layoutBoxTop,
                                layoutBoxBotton});

    kindFloorBackGround->setBackgroundColor(colorFromCartoHex("#f6f7f9ff"));
    kindFloorBackGround->layer().setCornerRadius(8);
    kindFloorBackGround->centerYAnchor().constraintEqualTo(content.centerYAnchor())->setActive(true);
    kindFloorBackGround->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>(this, &SelectFloorCell::buttonPressed));

    kindFloorText->setTextColor(Constants::Color::greyDensoAa);
    kindFloorArrivalImage->setImage(Image::named("arrLevel", Constants::SDK_BUNDLE()));
    kindFloorDepartureImage->setImage(Image::named("depLevel", Constants::SDK_BUNDLE()));
    kindFloorLineSeparator->setBackgroundColor(Constants::Color::greyDensoAa);
    // VoiceOver skips the sign, because the selector adds its meaning to the floor button's spoken
    // label.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
             kindFloorText, kindFloorArrivalImage, kindFloorDepartureImage, kindFloorLineSeparator}) {
        view->setIsAccessibilityElement(false);
        view->setAccessibilityElementsHidden(true);
    }
    LayoutConstraint::activate({kindFloorArrivalImage->heightAnchor().constraintEqualToConstant(32),
                                kindFloorDepartureImage->heightAnchor().constraintEqualToConstant(32),
                                kindFloorLineSeparator->heightAnchor().constraintEqualToConstant(32)});

    youAreHereView->setBackgroundColor(Constants::Color::bluePosition);
    youAreHereView->layer().setBorderColor(Color::white());
    youAreHereView->setClipsToBounds(true);
    youAreHereViewLDimension = youAreHereView->heightAnchor().constraintEqualToConstant(16);
    LayoutConstraint::activate({youAreHereView->widthAnchor().constraintEqualTo(youAreHereView->heightAnchor()),
                                youAreHereView->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
                                youAreHereViewLDimension,
                                youAreHereLabel->centerYAnchor().constraintEqualTo(content.centerYAnchor())});
    youAreHereLabel->setFont(Fonts::sourceSansSemiBold16());
    youAreHereLabel->setAdjustsFontForContentSizeCategory(true);
    youAreHereLabel->setTextColor(Constants::Color::bluePosition);

    buildLayouts();
    configureForTraitCollection();
    button->addTarget(this, &SelectFloorCell::buttonPressed, kTouchUpInside);
}

// Creates the three sets without activating any. They place the same views differently, so no two
// may be active at once.
void SelectFloorCell::buildLayouts() {
    View& content = contentView();
    const std::map<std::string, std::shared_ptr<View>> views{{"box", box},
                                                             {"youAreHereView", youAreHereView},
                                                             {"youAreHereLabel", youAreHereLabel},
                                                             {"kindFloorText", kindFloorText},
                                                             {"kindFloorArrivalImage", kindFloorArrivalImage},
                                                             {"kindFloorDepartureImage", kindFloorDepartureImage},
                                                             {"kindFloorLineSeparator", kindFloorLineSeparator}};

    // Also serves the kind `other`: its sign is hidden, but the user mark still needs the place to
    // the right of box that this set gives. The panel runs from 12 points in to the row's centre,
    // so its inner end lies behind box.
    arrivalOtherLayouts = {kindFloorBackGround->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 12),
                           kindFloorBackGround->trailingAnchor().constraintEqualTo(content.centerXAnchor()),
                           kindFloorBackGround->heightAnchor().constraintEqualToConstant(60),
                           kindFloorArrivalImage->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
                           kindFloorText->centerYAnchor().constraintEqualTo(content.centerYAnchor())};
    // The arrival icon starts 24 points from the row's edge, thus 12 points inside the panel, and
    // the text takes the width left before box.
    append(arrivalOtherLayouts, visual("|-24-[kindFloorArrivalImage(32)]-8-[kindFloorText]-8-[box]", views));
    append(arrivalOtherLayouts, visual("[box]-12-[youAreHereView]-8-[youAreHereLabel]", views));

    // The mirror image: the sign stands to the right of box, the user mark and its label to the
    // left.
    departureLayouts = {kindFloorBackGround->leadingAnchor().constraintEqualTo(content.centerXAnchor()),
                        kindFloorBackGround->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -12),
                        kindFloorBackGround->heightAnchor().constraintEqualToConstant(60),
                        kindFloorDepartureImage->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
                        kindFloorText->centerYAnchor().constraintEqualTo(content.centerYAnchor())};
    append(departureLayouts, visual("[box]-8-[kindFloorText]-8-[kindFloorDepartureImage(32)]-24-|", views));
    append(departureLayouts, visual("[youAreHereLabel]-8-[youAreHereView]-12-[box]", views));

    // Both icons with a bar between them need 32 + 17 + 2 + 17 + 32 = 100 points. Down the
    // 80-point panel the icons take 12 to 44 and the text starts at 54. The bar is centred on the
    // text and the icons hang on the bar, so the text's place decides where the whole group
    // stands.
    bothArrDepLayouts = {kindFloorBackGround->leadingAnchor().constraintEqualTo(content.leadingAnchor(), 12),
                         kindFloorBackGround->trailingAnchor().constraintEqualTo(content.centerXAnchor()),
                         kindFloorBackGround->heightAnchor().constraintEqualToConstant(80),
                         kindFloorLineSeparator->centerXAnchor().constraintEqualTo(kindFloorText->centerXAnchor()),
                         kindFloorArrivalImage->topAnchor().constraintEqualTo(kindFloorBackGround->topAnchor(), 12),
                         kindFloorDepartureImage->topAnchor().constraintEqualTo(kindFloorBackGround->topAnchor(), 12),
                         kindFloorLineSeparator->topAnchor().constraintEqualTo(kindFloorBackGround->topAnchor(), 12),
                         kindFloorText->topAnchor().constraintEqualTo(kindFloorBackGround->topAnchor(), 54)};
    append(
        bothArrDepLayouts,
        visual("[kindFloorArrivalImage(32)]-17-[kindFloorLineSeparator(2)]-17-[kindFloorDepartureImage(32)]", views));
    append(bothArrDepLayouts, visual("|-22-[kindFloorText]-8-[box]", views));
    append(bothArrDepLayouts, visual("[box]-12-[youAreHereView]-8-[youAreHereLabel]", views));
}

void SelectFloorCell::kindOfFloor(KindOfFloor kind) {
    const Constraints* chosen = &arrivalOtherLayouts;
    if (kind == KindOfFloor::departure) chosen = &departureLayouts;
    if (kind == KindOfFloor::both) chosen = &bothArrDepLayouts;
    // The other sets go off before the chosen one goes on; two active at once would give the same
    // views contradictory places. Deactivating a set that is not active has no effect.
    for (const auto* layouts : {&arrivalOtherLayouts, &departureLayouts, &bothArrDepLayouts}) {
        if (layouts != chosen) LayoutConstraint::deactivate(*layouts);
    }
    LayoutConstraint::activate(*chosen);

    const auto show = [](bool panel, bool arrival, bool departure, bool bar, const std::shared_ptr<View>& back,
                         const std::shared_ptr<Label>& text, const std::shared_ptr<ImageView>& arrivalIcon,
                         const std::shared_ptr<ImageView>& departureIcon, const std::shared_ptr<View>& separator) {
        back->setHidden(!panel);
        text->setHidden(!panel);
        arrivalIcon->setHidden(!arrival);
        departureIcon->setHidden(!departure);
        separator->setHidden(!bar);
    };
    switch (kind) {
        case KindOfFloor::arrival:
            kindFloorText->setFont(Fonts::sourceSansRegular16());
            kindFloorText->setTextAlignment(TextAlignment::left);
            kindFloorText->setText(platform::localized("Arrivals"));
            show(true, true, false, false, kindFloorBackGround, kindFloorText, kindFloorArrivalImage,
                 kindFloorDepartureImage, kindFloorLineSeparator);
            break;
        case KindOfFloor::departure:
            kindFloorText->setFont(Fonts::sourceSansRegular16());
            kindFloorText->setTextAlignment(TextAlignment::right);
            kindFloorText->setText(platform::localized("Departures"));
            show(true, false, true, false, kindFloorBackGround, kindFloorText, kindFloorArrivalImage,
                 kindFloorDepartureImage, kindFloorLineSeparator);
            break;
        case KindOfFloor::both:
            kindFloorText->setFont(Fonts::sourceSansRegular12());
            kindFloorText->setTextAlignment(TextAlignment::center);
            kindFloorText->setText(platform::localized("Arrivals") + " • " + platform::localized("Departures"));
            show(true, true, true, true, kindFloorBackGround, kindFloorText, kindFloorArrivalImage,
                 kindFloorDepartureImage, kindFloorLineSeparator);
            break;
        case KindOfFloor::other:
            show(false, false, false, false, kindFloorBackGround, kindFloorText, kindFloorArrivalImage,
                 kindFloorDepartureImage, kindFloorLineSeparator);
            break;
    }
}

// `shape` decides which ends are rounded and which run past the row. A positive bottom constant
// pushes box below the content view, a negative top constant lifts it above: a medium row of 80
// points gets a box of 3 + 80 + 3 = 86.
void SelectFloorCell::configurePosition(Position shape) {
    const double radius = atAccessibilitySize(traitCollection()) ? 50 : 40;
    switch (shape) {
        case Position::first:
            layoutBoxTop->setConstant(0);
            layoutBoxBotton->setConstant(kBoxOverlap);
            box->layer().setCornerRadius(radius);
            box->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
            break;
        case Position::medium:
            layoutBoxTop->setConstant(-kBoxOverlap);
            layoutBoxBotton->setConstant(kBoxOverlap);
            box->layer().setCornerRadius(0);
            break;
        case Position::last:
            layoutBoxTop->setConstant(-kBoxOverlap);
            layoutBoxBotton->setConstant(0);
            box->layer().setCornerRadius(radius);
            box->layer().setMaskedCorners(kMinXMaxYCorner | kMaxXMaxYCorner);
            break;
        case Position::unique:
            layoutBoxTop->setConstant(0);
            layoutBoxBotton->setConstant(0);
            box->layer().setCornerRadius(radius);
            box->layer().setMaskedCorners(kAllCorners);
            break;
    }
}

// Run from the constructor and on each trait change, so every value is set for both sizes. Radii
// are half the sides, which keeps button and mark round: 60 and 30, 80 and 40, 16 and 8, 40 and
// 20.
void SelectFloorCell::configureForTraitCollection() {
    const bool large = atAccessibilitySize(traitCollection());
    layoutDimension->setConstant(large ? 80 : 60);
    button->layer().setCornerRadius(large ? 40 : 30);
    configurePosition(position);
    // At accessibility sizes the words give way to a bigger dot; the label is emptied, not hidden,
    // since its visibility belongs to isInThisFloor().
    youAreHereLabel->setText(large ? "" : textHere);
    youAreHereViewLDimension->setConstant(large ? 40 : 16);
    youAreHereView->layer().setCornerRadius(large ? 20 : 8);
    youAreHereView->layer().setBorderWidth(large ? 8 : 4);
}

void SelectFloorCell::traitCollectionDidChange(const TraitCollection& previous) {
    TableViewCell::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

// Expects the spoken label to be set already: the true branch appends to it, "Floor 2" becoming
// "Floor 2. selected", while the false branch changes colours alone.
void SelectFloorCell::isCurrentFloor(bool current) {
    if (current) {
        button->setBackgroundColor(Constants::Color::blackCoorBlue);
        button->setTitleColor(Constants::Color::greenCoor);
        button->setAccessibilityLabel(button->accessibilityLabel() + ". " + platform::localized("selected"));
    } else {
        button->setBackgroundColor(Color::white());
        button->setTitleColor(Constants::Color::blackCoorBlue);
    }
}

void SelectFloorCell::isInThisFloor(bool here) {
    youAreHereLabel->setHidden(!here);
    youAreHereView->setHidden(!here);
}

// Reached from the button and from the sign panel; both pass the button, whose tag tells the
// delegate the row.
void SelectFloorCell::buttonPressed() {
    if (auto* receiver = delegate_.get()) receiver->selectFloorCellButtonPress(*button);
}

}  // namespace palvexa
