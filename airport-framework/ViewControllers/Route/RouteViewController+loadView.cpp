// The navigation screen's views: built in code, switched between the full-width and the side
// arrangement with the size class and between the footer's two arrangements with the text size, and
// slid in once the screen has appeared.
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

void add(Constraints& to, const Constraints& more) { to.insert(to.end(), more.begin(), more.end()); }

// Fonts are left to configureTraitCollection, which picks them by size class.
void blueLabel(Label& label) {
    label.setTextColor(Constants::Color::blackCoorBlue);
    label.setAdjustsFontForContentSizeCategory(true);
}

}  // namespace

// Builds the tree from the outside in: views are parented first, then styled, then constrained,
// since a constraint can only be activated between views that share an ancestor. The traits are
// applied last because they switch constraints that layoutFooter and cardsLayout_ must already
// have created.
void RouteViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    auto contentHeader = std::make_shared<View>();
    auto backNextInstr = std::make_shared<View>();
    auto contentFooter = std::make_shared<View>();
    auto line = std::make_shared<View>();
    // The visual format strings below find views by these keys, so renaming a key means changing
    // each format that mentions it.
    const ViewsByName views{{"mapViewContainer", mapViewContainer_},
                            {"visibleMapContainer", visibleMapContainer_},
                            {"headerView", headerView_},
                            {"footerView", footerView_},
                            {"outdoorIndicator", outdoorIndicator_},
                            {"contentHeader", contentHeader},
                            {"backNextInstr", backNextInstr},
                            {"icon", icon_},
                            {"whenInstLabel", whenInstLabel_},
                            {"instrLabel", instrLabel_},
                            {"nextInstLabel", nextInstLabel_},
                            {"soundButton", soundButton_},
                            {"contentFooter", contentFooter},
                            {"line", line},
                            {"minLabel", minLabel_},
                            {"separatorLabel", separatorLabel_},
                            {"distLabel", distLabel_},
                            {"endButton", endButton_},
                            {"arrivalLabel", arrivalLabel_},
                            {"arriveDateLabel", arriveDateLabel_}};
    // Turning off the autoresizing translation matters: left on, each view would also get
    // constraints from its frame, which would clash with the ones set here.
    const auto place = [](View& parent, const std::vector<std::shared_ptr<View>>& children) {
        for (const auto& child : children) {
            child->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent.addSubview(child);
        }
    };
    // Later siblings draw on top, so the map lies at the back and the header, footer and indicator
    // cover it.
    place(*root, {mapViewContainer_, visibleMapContainer_, headerView_, footerView_, outdoorIndicator_});
    place(*headerView_, {contentHeader});
    place(*contentHeader, {backNextInstr, icon_, whenInstLabel_, instrLabel_, nextInstLabel_, soundButton_});
    place(*footerView_, {contentFooter});
    place(*contentFooter, {line, minLabel_, separatorLabel_, distLabel_, endButton_, arrivalLabel_, arriveDateLabel_});
    styleHeader(*backNextInstr);
    styleFooter(*contentFooter, *line);

    // The map fills the screen; the indicator hangs below the header.
    cardsLayout_.emplace(*root, mapViewContainer_, visibleMapContainer_, headerView_, footerView_);
    // These hold in both card arrangements, open or closed; the ones that vary are switched by
    // cardsLayout_ itself.
    Constraints always = cardsLayout_->always();
    always.push_back(outdoorIndicator_->leadingAnchor().constraintEqualTo(headerView_->leadingAnchor()));
    always.push_back(outdoorIndicator_->trailingAnchor().constraintEqualTo(headerView_->trailingAnchor()));
    add(always, LayoutConstraint::constraints("V:[headerView]-8-[outdoorIndicator]", 0, {}, views));
    layoutHeader(views, *contentHeader, *backNextInstr);
    layoutFooter(views, *contentFooter, *line);

    // The cards start closed so that slideCardsIn has a movement to animate.
    cardsLayout_->setOpen(false);
    root->addConstraints(always);
    setView(root);
    configureTraitCollection();
}

void RouteViewController::styleHeader(View& backNextInstr) {
    visibleMapContainer_->setBackgroundColor(std::nullopt);
    headerView_->setBackgroundColor(Constants::Color::greenCoor);
    shadowLooks::header(headerView_->layer());
    backNextInstr.setBackgroundColor(Constants::Color::greenTextAa05);
    backNextInstr.setClipsToBounds(true);
    icon_->setContentMode(ContentMode::scaleAspectFit);
    // Covers the footer's minutes, distance and separator labels too, so styleFooter sets no
    // colour for them.
    for (const auto& label : {whenInstLabel_, instrLabel_, nextInstLabel_, minLabel_, distLabel_, separatorLabel_})
        blueLabel(*label);
    // Zero means no line limit: a long instruction wraps and pushes the next-instruction band
    // down.
    instrLabel_->setNumberOfLines(0);
    instrLabel_->setIsAccessibilityElement(false);
    soundButton_->setBackgroundColor(Constants::Color::blackCoorBlue);
    // Half of the 40-point side set in layoutHeader, which makes the button a circle.
    soundButton_->layer().setCornerRadius(20);
    outdoorIndicator_->setHidden(true);
}

void RouteViewController::styleFooter(View& contentFooter, View& line) {
    footerView_->setBackgroundColor(Color::white());
    shadowLooks::bottomCard(footerView_->layer());
    footerView_->layer().setCornerRadius(20);
    // Only the two top corners are rounded, as the card sits against the bottom edge. The content
    // view gets the same corners so that it matches the card's outline.
    footerView_->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    contentFooter.layer().setCornerRadius(20);
    contentFooter.layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    line.setBackgroundColor(Color{0, 0, 0, 0.2});
    // Half of the 5-point height given in the footer formats, so the ends are fully round.
    line.layer().setCornerRadius(2.5);
    line.setClipsToBounds(true);
    // A halfwidth middle dot between the time and the distance; it is kept out of accessibility so
    // that it is not read aloud.
    separatorLabel_->setText("\uFF65");
    separatorLabel_->setIsAccessibilityElement(false);
    endButton_->setTitle(platform::localized("End"));
    endButton_->setTitleColor(Color::white());
    endButton_->setBackgroundColor(Constants::Color::blackCoorBlue);
    endButton_->layer().setCornerRadius(10);
    endButton_->titleLabel().setAdjustsFontForContentSizeCategory(true);
    for (const auto& label : {arrivalLabel_, arriveDateLabel_}) {
        label->setTextColor(Constants::Color::greyBlue);
        label->setAdjustsFontForContentSizeCategory(true);
    }
    arrivalLabel_->setText(platform::localized("Arrival:"));
}

// The header has no fixed height: its content runs from the top safe area down to the header's
// bottom edge, and the labels, icon and band between them stretch it. The icon starts 10 below the
// safe area, is 90 high and keeps at least 4 free, so the band begins 104 points down or lower.
void RouteViewController::layoutHeader(const ViewsByName& views, View& contentHeader, View& backNextInstr) {
    LayoutConstraint::activateFormats(
        {"|-0-[contentHeader]-0-|", "V:[contentHeader]-0-|",
         "|-16-[icon(90)]-10-[whenInstLabel]-10-[soundButton(40)]-16-|", "[icon]-10-[instrLabel]-10-[soundButton]",
         "|-0-[backNextInstr]-0-|", "|-16-[nextInstLabel]-16-|", "V:[icon(90)]-(>=4)-[backNextInstr]-0-|",
         "V:[soundButton(40)]"},
        views);
    // Held in a field so the band's height can still be reached after loading.
    nextInstLayout_ = backNextInstr.heightAnchor().constraintEqualToConstant(kNextInstructionHeight);
    const auto& top = contentHeader.safeAreaLayoutGuide().topAnchor();
    LayoutConstraint::activate({
        contentHeader.topAnchor().constraintEqualTo(headerView_->safeAreaLayoutGuide().topAnchor()),
        nextInstLayout_,
        nextInstLabel_->centerYAnchor().constraintEqualTo(backNextInstr.centerYAnchor()),
        soundButton_->centerYAnchor().constraintEqualTo(icon_->centerYAnchor(), -10),
        icon_->topAnchor().constraintEqualTo(top, 10),
        whenInstLabel_->topAnchor().constraintEqualTo(top, 8),
    });
    LayoutConstraint::activate(
        {instrLabel_->firstBaselineAnchor().constraintEqualToSystemSpacingBelow(whenInstLabel_->lastBaselineAnchor()),
         backNextInstr.topAnchor().constraintEqualToSystemSpacingBelow(instrLabel_->lastBaselineAnchor(), 1.2)});
}

// The footer's content ends at the bottom safe area while the card's background runs on beneath
// it. Both label arrangements are built here but neither is activated, because together they would
// contradict each other.
void RouteViewController::layoutFooter(const ViewsByName& views, View& contentFooter, View& line) {
    LayoutConstraint::activateFormats({"|-0-[contentFooter]-0-|", "V:|-0-[contentFooter]"}, views);
    LayoutConstraint::activate({
        contentFooter.bottomAnchor().constraintEqualTo(footerView_->safeAreaLayoutGuide().bottomAnchor()),
        line.centerXAnchor().constraintEqualTo(contentFooter.centerXAnchor()),
        line.widthAnchor().constraintEqualToConstant(33),
    });
    // Two arrangements, chosen with the text size (configureTraitCollection).
    const auto formats = [&views](std::initializer_list<const char*> list) {
        Constraints all;
        for (const char* format : list) add(all, LayoutConstraint::constraints(format, 0, {}, views));
        return all;
    };
    // The button stands to the right of both text lines. The least height is 10 + 5 + 11 + 21 + 4
    // + 21 + 10 = 82 points; the button ends at 30 + 40 = 70 and so fits. Labels may grow beyond
    // 21 with the text.
    dinamicLayout_ = formats({"|-16-[minLabel]-4-[separatorLabel]-4-[distLabel]-(>=10)-[endButton(103)]-16-|",
                              "|-16-[arrivalLabel]-4-[arriveDateLabel]-(>=10)-[endButton]",
                              "V:|-10-[line(5)]-11-[minLabel(>=21)]-4-[arrivalLabel(>=21)]-10-|",
                              "V:[line]-11-[distLabel(==minLabel)]-4-[arriveDateLabel(==arrivalLabel)]",
                              "V:[line]-11-[separatorLabel(==minLabel)]", "V:|-30-[endButton(40)]"});
    // For very large text the button moves below the labels and takes the full width, leaving the
    // lines the room it held. It has no fixed height here, so its title can grow.
    accesibilityLayout_ = formats({"|-16-[minLabel]-4-[separatorLabel]-4-[distLabel]-(>=16)-|",
                                   "|-16-[arrivalLabel]-4-[arriveDateLabel]-(>=10)-|", "|-16-[endButton]-16-|",
                                   "V:|-10-[line(5)]-[minLabel(>=21)]-[arrivalLabel(>=21)]-[endButton]-|",
                                   "V:[line]-[distLabel(==minLabel)]-[arriveDateLabel(==arrivalLabel)]",
                                   "V:[line]-[separatorLabel(==minLabel)]"});
}

// Runs once from loadView and again on trait changes, so it sets everything that depends on traits
// each time and leaves exactly one footer arrangement active.
void RouteViewController::configureTraitCollection() {
    const auto traits = traitCollection();
    const bool compact = traits.verticalSizeClass == SizeClass::compact;
    // A compact height wins over the text size: a phone in landscape with an accessibility text
    // size still gets the side arrangement, the button beside the labels and unscaled fonts.
    const bool largeText = !compact && isAccessibilityCategory(traits.preferredContentSizeCategory);
    // The other set goes first; with both active, the button would have to be 103 wide and fill
    // the width at once.
    LayoutConstraint::deactivate(largeText ? dinamicLayout_ : accesibilityLayout_);
    cardsLayout_->setCompact(compact);
    LayoutConstraint::activate(largeText ? accesibilityLayout_ : dinamicLayout_);
    // In compact height the font keeps its base size. Otherwise it is scaled along the given text
    // style's curve, or the default one when no style is named.
    const auto font = [compact](const Font& font, std::optional<TextStyle> style) {
        if (compact) return font;
        return style ? FontMetrics(*style).scaledFont(font) : FontMetrics::defaultMetrics().scaledFont(font);
    };
    whenInstLabel_->setFont(font(Fonts::sourceSansBlack26(), TextStyle::title1));
    instrLabel_->setFont(font(Fonts::sourceSansSemiBold18(), TextStyle::title3));
    nextInstLabel_->setFont(font(Fonts::sourceSansRegular16(), std::nullopt));
    minLabel_->setFont(font(Fonts::sourceSansBold18(), TextStyle::title3));
    separatorLabel_->setFont(font(Fonts::sourceSansBold18(), TextStyle::title3));
    distLabel_->setFont(font(Fonts::sourceSansRegular18(), TextStyle::title3));
    endButton_->titleLabel().setFont(font(Fonts::sourceSansSemiBold18(), TextStyle::title3));
    arrivalLabel_->setFont(font(Fonts::sourceSansRegular16(), std::nullopt));
    arriveDateLabel_->setFont(font(Fonts::sourceSansBold16(), std::nullopt));
}

void RouteViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Traits can change before the view is loaded, when cardsLayout_ is still empty and must not
    // be used; loadView then applies the current traits itself.
    if (isViewLoaded()) configureTraitCollection();
}

// Works in two stages, the second starting from the first one's completion. The blocks hold the
// screen weakly and check it again each time, since it may be gone before they run.
void RouteViewController::slideCardsIn() {
    const WeakRef<RouteViewController> screen(this);
    View::animate(
        0.2, [] {},
        [screen](bool finished) {
            auto* self = screen.get();
            if (!self || !finished) return;
            // Switching constraints moves nothing yet. The layoutIfNeeded inside the next
            // animation block applies the new frames there, which is what makes the cards slide
            // instead of jump.
            self->cardsLayout_->setOpen(true);
            View::animate(
                0.25, 0, {AnimationOptions::Curve::easeOut},
                [screen] {
                    if (auto* self = screen.get()) self->view()->layoutIfNeeded();
                },
                [screen](bool finished) {
                    auto* self = screen.get();
                    if (self && finished)
                        Accessibility::post(Accessibility::Kind::screenChanged, self->headerView_.get());
                });
        });
}

}  // namespace palvexa
