/*
 * Lays out a bottom card and moves it by changing the constant of a single constraint. loadView
 * prepares the sheet and three alternative constraint sets for the close button;
 * addToViewController adds two alternative sets for the card's placement and the constraint that
 * hides it. configureTraitCollection then picks one set of each kind, and runs again whenever the
 * traits change. open() slides the card at once or leaves a flag for viewDidAppear. It has to
 * follow addToViewController, since the slide uses the constraint and the bottom inset stored
 * there.
 */
#include "ViewControllers/Boxes/FooterBoxViewController.h"

#include <set>
#include <utility>

#include "Common/Constants.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

namespace {

using platform::ui::ContentSizeCategory;
using platform::ui::LayoutConstraint;

// The close button's sizes and the text sizes that choose them; any other size takes 40 points.
constexpr double kNormalClose = 40, kMediumClose = 55, kLargeClose = 70;

bool choosesLargeClose(ContentSizeCategory category) {
    static const std::set<ContentSizeCategory> large{ContentSizeCategory::accessibilityExtraExtraExtraLarge,
                                                     ContentSizeCategory::accessibilityExtraLarge,
                                                     ContentSizeCategory::accessibilityExtraExtraLarge};
    return large.contains(category);
}

// Shares no size with the large set, so the order in which configureTraitCollection asks the two
// does not matter. A size in neither set falls back to the normal button.
bool choosesMediumClose(ContentSizeCategory category) {
    static const std::set<ContentSizeCategory> medium{
        ContentSizeCategory::extraExtraExtraLarge, ContentSizeCategory::accessibilityLarge,
        ContentSizeCategory::accessibilityMedium, ContentSizeCategory::extraExtraLarge};
    return medium.contains(category);
}

}  // namespace

FooterBoxViewController::FooterBoxViewController() = default;

void FooterBoxViewController::loadView() {
    using namespace platform::ui;
    contentView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    contentView->setBackgroundColor(Color::white());
    Layer& sheet = contentView->layer();
    sheet.setShadowColor(Constants::Color::blackCoorBlue);
    sheet.setShadowRadius(12);
    sheet.setShadowOpacity(0.5F);
    sheet.setShadowOffset({0, -6});  // the shadow falls above the sheet
    sheet.setCornerRadius(20);
    // Rounds the two upper corners and leaves the lower ones square.
    sheet.setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);

    auto grabber = std::make_shared<View>();
    grabber->setTranslatesAutoresizingMaskIntoConstraints(false);
    grabber->setBackgroundColor(Color::black().withAlpha(0.2));
    // Half of the grabber's height of 5, which makes its ends full half circles.
    grabber->layer().setCornerRadius(2.5);
    grabber->setClipsToBounds(true);
    contentView->addSubview(grabber);
    LayoutConstraint::activate({grabber->centerXAnchor().constraintEqualTo(contentView->centerXAnchor()),
                                grabber->widthAnchor().constraintEqualToConstant(33),
                                grabber->heightAnchor().constraintEqualToConstant(5),
                                grabber->topAnchor().constraintEqualTo(contentView->topAnchor(), 10)});

    closeButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    closeButton->setImage(Image::named("Cerrar_ICO_VQ", Constants::SDK_BUNDLE()));
    closeButton->setImageEdgeInsets({5, 5, 5, 5});
    closeButton->setAccessibilityLabel(platform::localized("close"));
    contentView->addSubview(closeButton);
    // Builds a set without activating it. Each set fixes the width and height of the same button,
    // so two active sets would contradict each other, for example 40 against 55 points.
    const auto closeSquare = [this](double side) {
        return Constraints{closeButton->widthAnchor().constraintEqualToConstant(side),
                           closeButton->heightAnchor().constraintEqualToConstant(side),
                           closeButton->topAnchor().constraintEqualTo(contentView->topAnchor(), 3),
                           closeButton->trailingAnchor().constraintEqualTo(contentView->trailingAnchor(), -3)};
    };
    verticalNormalLayout = closeSquare(kNormalClose);
    verticalMediumLayout = closeSquare(kMediumClose);
    verticalLargeLayout = closeSquare(kLargeClose);

    // Runs once the close button is in the sheet, so a concrete card can constrain its content
    // against it, and before the sheet is installed as the controller's view.
    loadContentView();
    setView(contentView);
}

// Links the controllers, inserts the view, fills the placement sets and activates them last. The
// controller must already be owned by a shared_ptr, because shared_from_this throws otherwise; the
// constructor can therefore not call this. The sets are appended to and never cleared, so a second
// call would add further constraints to them.
void FooterBoxViewController::addToViewController(CanShowMap& parent) {
    using namespace platform::ui;
    auto host = parent.view();
    parent.addChild(shared_from_this());
    view()->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(view());

    View& visible = parent.visibleMapContainer();
    normalLayout.push_back(contentView->leadingAnchor().constraintEqualTo(host->leadingAnchor()));
    normalLayout.push_back(contentView->trailingAnchor().constraintEqualTo(host->trailingAnchor()));
    // The visible map area has to end at or above the sheet's top, so it gives way as the card
    // rises. The inequality lets other constraints make that area smaller still.
    normalLayout.push_back(visible.bottomAnchor().constraintLessThanOrEqualTo(contentView->topAnchor()));

    compactLayout.push_back(
        contentView->leadingAnchor().constraintEqualTo(host->safeAreaLayoutGuide().leadingAnchor()));
    compactLayout.push_back(visible.leadingAnchor().constraintLessThanOrEqualTo(contentView->trailingAnchor()));
    // The card takes less than half of the screen here: in a host 800 points wide its trailing
    // edge lies at 400 - 50 = 350, counted from the leading side.
    compactLayout.push_back(contentView->trailingAnchor().constraintEqualTo(host->centerXAnchor(), -50));

    // Starts hidden below the screen; open() moves this one constraint.
    bottonPositionLayout = contentView->topAnchor().constraintEqualTo(host->bottomAnchor(), 10);
    host->addConstraint(bottonPositionLayout);

    // Taken once: the open card rests on the safe area's bottom as it is now.
    layCte = -host->safeAreaInsets().bottom;
    configureTraitCollection();
}

// Deactivates the sets that do not apply before activating the chosen ones, so that contradicting
// constraints are not active together during the change. It works from the current traits alone,
// so calling it again with the same traits ends in the same state.
void FooterBoxViewController::configureTraitCollection() {
    const auto traits = traitCollection();
    // With little height the text size is ignored and the close button keeps its 40 points.
    if (traits.verticalSizeClass == platform::ui::SizeClass::compact) {
        LayoutConstraint::deactivate(normalLayout);
        LayoutConstraint::activate(compactLayout);
        LayoutConstraint::deactivate(verticalLargeLayout);
        LayoutConstraint::deactivate(verticalMediumLayout);
        LayoutConstraint::activate(verticalNormalLayout);
        return;
    }
    LayoutConstraint::deactivate(compactLayout);
    LayoutConstraint::activate(normalLayout);
    const auto category = traits.preferredContentSizeCategory;
    const platform::ui::Constraints* chosen = &verticalNormalLayout;
    if (choosesLargeClose(category)) {
        chosen = &verticalLargeLayout;
    } else if (choosesMediumClose(category)) {
        chosen = &verticalMediumLayout;
    }
    // Compares addresses, not contents: chosen points at one of these three members, and the other
    // two are switched off.
    for (const auto* set : {&verticalNormalLayout, &verticalMediumLayout, &verticalLargeLayout}) {
        if (set != chosen) LayoutConstraint::deactivate(*set);
    }
    LayoutConstraint::activate(*chosen);
}

void FooterBoxViewController::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureTraitCollection();
}

void FooterBoxViewController::open() {
    if (isOnScreen) {
        slideIn();
    } else {
        // Two calls before the card appears open it once.
        slideInOnAppear_ = true;
    }
    // Set in both cases, so the card already counts as modal for accessibility while its slide
    // still waits.
    view()->setAccessibilityViewIsModal(true);
}

void FooterBoxViewController::slideIn() {
    auto card = view();
    // Settles pending layout first, because the height read next would otherwise be out of date.
    // With a height of 300 and layCte at -34 the constant becomes -334: the top lies 334 points
    // above the host's bottom and the card's lower edge 34 above it.
    card->layoutIfNeeded();
    // The height as it is now: content that grows later moves the card only on the next open().
    bottonPositionLayout->setConstant(layCte - card->frame().size.height);
    platform::ui::View::animate(0.8, [card] { card->layoutIfNeeded(); });
}

void FooterBoxViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    isOnScreen = true;
    // Reads and clears the request in one step, so a later appearance does not slide the card in
    // again without a new open(). isOnScreen is set before this, and from then on open() slides
    // directly.
    if (std::exchange(slideInOnAppear_, false)) slideIn();
}

void FooterBoxViewController::removeFromParent() {
    // Asks for the view only if it exists, so that removing a card that was never shown does not
    // build its view first.
    if (auto* card = viewIfLoaded()) card->removeFromSuperview();
    ViewController::removeFromParent();
}

}  // namespace palvexa
