/*
 * Shows the result of sending a location form, with a button that leaves the page and, for a saved
 * parking spot, one that shows it on the map. configureWithForm fills in the texts and records the
 * outcome, loadView builds the layout, and viewDidLoad uses the recorded outcome to decide on the
 * map button. Both buttons return through popToDestiny.
 */
#include "ViewControllers/Settings/FeedbackSendFormViewController.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/Other Models/CustomLocation.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Shared/WrappedText.h"
#include "ViewControllers/Shared/PopToDestiny.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

void styleButton(Button& button) {
    button.layer().setCornerRadius(10);
    button.setBackgroundColor(Color::white());
    button.layer().setBorderWidth(1.5);
    button.layer().setBorderColor(Constants::Color::blueCoorporative);
    button.setTitleColor(Constants::Color::blueCoorporative);
    button.titleLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
}

}  // namespace

FeedbackSendFormViewController::FeedbackSendFormViewController(std::shared_ptr<const LocationForm> form,
                                                               LocationForm::Values values,
                                                               std::optional<Form::Position> position,
                                                               std::weak_ptr<ViewController> returnTo,
                                                               std::shared_ptr<CustomLocationOpener> mapScreen)
    : locationForm_(std::move(form)),
      values_(std::move(values)),
      position_(std::move(position)),
      returnTo_(std::move(returnTo)),
      mapScreen_(std::move(mapScreen)) {}

// Call this before the view loads: viewDidLoad reads the recorded outcome once to decide whether
// to show the map button. A later call with a failure still hides that button, but a later success
// does not reveal it.
void FeedbackSendFormViewController::configureWithForm(const LocationForm& form, bool toSuccess) {
    const auto screen = form.configureFeedbackScreen(toSuccess);
    icon->setImage(Image::named(screen.iconName, Constants::SDK_BUNDLE()));
    headerLabel->setText(screen.text);
    sentThankLabel->setText(screen.detailText);
    success_ = toSuccess;
    if (!toSuccess) optionalButton->setHidden(true);
}

// The icon, texts and optional button stack inside a block placed around the middle of the screen,
// while the send button sits outside it, pinned to the bottom.
void FeedbackSendFormViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    auto block = std::make_shared<View>();
    headerLabel->setTextColor(Constants::Color::blackCoorBlue);
    headerLabel->setFont(FontMetrics(TextStyle::title1).scaledFont(Fonts::sourceSansSemiBold26()));
    headerLabel->setAdjustsFontForContentSizeCategory(true);
    headerLabel->setNumberOfLines(2);
    headerLabel->setLineBreakMode(LineBreakMode::byWordWrapping);
    headerLabel->setTextAlignment(TextAlignment::center);
    sentThankLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    sentThankLabel->setAdjustsFontForContentSizeCategory(true);
    sentThankLabel->setTextColor(Constants::Color::blueCoorporative);
    sentThankLabel->setNumberOfLines(0);
    sentThankLabel->setLineBreakMode(LineBreakMode::byWordWrapping);
    sentThankLabel->setTextAlignment(TextAlignment::center);
    icon->setContentMode(ContentMode::scaleAspectFit);
    // Hidden until viewDidLoad finds a saved parking spot. A hidden view still takes part in the
    // layout, so the block keeps the button's space and its texts do not shift.
    optionalButton->setHidden(true);
    optionalButton->setContentEdgeInsets({0, 16, 0, 16});
    styleButton(*optionalButton);
    styleButton(*sendButton);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{block, icon, headerLabel, sentThankLabel,
                                                                         optionalButton, sendButton}) {
        // Left on, the views' autoresizing masks would produce constraints that conflict with
        // those below. The root is not in the list, as its frame is set from outside.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    root->addSubview(block);
    root->addSubview(sendButton);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{icon, headerLabel, sentThankLabel, optionalButton}) {
        block->addSubview(view);
    }
    // The chain fixes the block's height through its contents: with an empty detail text the least
    // is 40 + 100 + 20 + 68 + 16 + 0 + 20 + 40 = 304 points. It sets only vertical positions, so
    // the loops below add centring and widths.
    Constraints constraints = LayoutConstraint::constraints(
        "V:|-40-[icon(100)]-20-[headerLabel(>=68)]-16-[sentThankLabel]-20-[optionalButton(>=40)]|", 0, {},
        {{"icon", icon},
         {"headerLabel", headerLabel},
         {"sentThankLabel", sentThankLabel},
         {"optionalButton", optionalButton}});
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{icon, headerLabel, sentThankLabel, optionalButton}) {
        constraints.push_back(view->centerXAnchor().constraintEqualTo(block->centerXAnchor()));
    }
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{headerLabel, sentThankLabel, optionalButton}) {
        // Being centred, a view 32 points narrower than the block has at least 16 points free on
        // each side.
        constraints.push_back(view->widthAnchor().constraintLessThanOrEqualTo(block->widthAnchor(), -32));
    }
    // The detail text gets an exact width besides the upper limit, so that it wraps at the width
    // viewWillLayoutSubviews measures with. On a 375-point wide screen both are 343.
    constraints.push_back(sentThankLabel->widthAnchor().constraintEqualTo(block->widthAnchor(), -32));
    // Starts at zero and is raised to the measured text height before layout; the member is kept
    // so that the constant can be changed.
    detailHeight_ = sentThankLabel->heightAnchor().constraintGreaterThanOrEqualToConstant(0);
    constraints.push_back(detailHeight_);
    constraints.push_back(block->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
    constraints.push_back(block->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
    // The block's centre lies 60 points above the screen's, and the next two constraints keep a
    // tall block from passing the root's top or bottom edge.
    constraints.push_back(block->centerYAnchor().constraintEqualTo(root->centerYAnchor(), -60));
    constraints.push_back(block->topAnchor().constraintGreaterThanOrEqualTo(root->topAnchor()));
    constraints.push_back(root->bottomAnchor().constraintGreaterThanOrEqualTo(block->bottomAnchor()));
    constraints.push_back(sendButton->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 16));
    constraints.push_back(sendButton->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -16));
    constraints.push_back(sendButton->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), -8));
    constraints.push_back(sendButton->heightAnchor().constraintGreaterThanOrEqualToConstant(40));
    // Activation has to follow the addSubview calls, because a constraint between two views needs
    // them to share an ancestor.
    LayoutConstraint::activate(constraints);
    setView(root);
}

void FeedbackSendFormViewController::viewDidLoad() {
    sendButton->setTitle(localized("Continue using the app"));
    sendButton->addAction([this](platform::ui::Control&) { closeIssue(); }, kTouchUpInside);
    // Only the parking form offers the map; for other forms the optional button stays hidden, with
    // no title or action.
    if (dynamic_cast<const CarparkForm*>(locationForm_.get())) {
        optionalButton->setTitle(localized("See my vehicle on the map"));
        optionalButton->setHidden(!success_);
        optionalButton->addAction([this](platform::ui::Control&) { openInMap(); }, kTouchUpInside);
    }
}

void FeedbackSendFormViewController::viewWillLayoutSubviews() {
    // Runs on each layout pass, so a rotation or another text is measured afresh. The 32 must
    // match the inset in the detail text's width constraint, or the height would be computed for a
    // different wrapping.
    detailHeight_->setConstant(wrappedTextHeight(*sentThankLabel, view()->bounds().size.width - 32));
}

// The namespace qualifier is needed: inside the class the bare name finds this member and not the
// shared function.
void FeedbackSendFormViewController::popToDestiny() { palvexa::popToDestiny(navigationController(), returnTo_); }

void FeedbackSendFormViewController::openInMap() {
    // Without a map screen or a position there is nothing to open, so the tap does nothing and the
    // page stays.
    if (!mapScreen_ || !position_) return;
    auto spot = std::make_shared<CustomLocation>(CustomLocation::withValues(values_, *position_));
    popToDestiny();
    mapScreen_->openCustomLocation(std::move(spot));
}

void FeedbackSendFormViewController::closeIssue() { popToDestiny(); }

}  // namespace palvexa
