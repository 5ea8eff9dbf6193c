/*
 * Runs the banner's life from creation to removal. make builds the card, adds it to the
 * controller's view and measures how far up it must sit to be out of sight; present slides it down
 * and starts the timer. The close button, the upward swipe, the timer and a tap with a geofence
 * set all end in closeMe, which slides it back and removes it. All movement goes through the
 * constant of one constraint, open, so install must run before any slide.
 */
#include "ViewControllers/Views/BannerView.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {
// Distance of the open card's top from the safe area's top.
constexpr double kOpenTop = 20;
constexpr double kSlideDuration = 0.4;
constexpr double kShownSeconds = 15;
}  // namespace

// Also returns nothing when the controller has no view. The banner joins the host before install,
// since its constraints refer to the host's safe area.
std::shared_ptr<BannerView> BannerView::make(ViewController* viewController, BannerNeighbours neighbours) {
    if (!viewController) return nullptr;
    auto host = viewController->view();
    if (!host) return nullptr;
    std::shared_ptr<BannerView> banner(new BannerView(*viewController, std::move(neighbours)));
    banner->build();
    host->addSubview(banner);
    banner->install(*host);
    return banner;
}

// Stops a timer still waiting when the banner goes away before its time is up.
BannerView::~BannerView() {
    if (timer) timer->invalidate();
}

void BannerView::build() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    layer().setCornerRadius(10);
    layer().setShadowColor(Constants::Color::blueCoorporative);
    layer().setShadowOpacity(0.5F);
    layer().setShadowOffset({0, 6});
    layer().setShadowRadius(12);
    setBackgroundColor(Constants::Color::blackCoorBlue);

    // Scaled once, at creation.
    titleLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18()));
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextColor(Constants::Color::greenCoor);
    messageLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    messageLabel->setTextColor(Constants::Color::bgStandard);

    closeButton->setTintColor(Color::white());
    // Template rendering makes the image take the button's white tint instead of its own colours.
    if (auto image = Image::named("Cerrar_ICO_VQ", Constants::SDK_BUNDLE())) {
        closeButton->setImage(image->withRenderingMode(Image::RenderingMode::alwaysTemplate));
    }
    closeButton->setImageEdgeInsets({5, 5, 5, 5});
    closeButton->setAccessibilityLabel(platform::localized("close"));

    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{titleLabel, messageLabel, closeButton}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{{"titleLabel", titleLabel},
                                                             {"messageLabel", messageLabel}};
    // The right margin of 54 keeps the texts clear of the close button, which takes 40 + 12 = 52
    // points from that edge. The unbroken vertical chain lets the texts set the card's height.
    LayoutConstraint::activateFormats(
        {"V:|-16-[titleLabel]-[messageLabel]-16-|", "|-16-[titleLabel]-54-|", "|-16-[messageLabel]-54-|"}, views);
    LayoutConstraint::activate({closeButton->centerYAnchor().constraintEqualTo(centerYAnchor()),
                                closeButton->heightAnchor().constraintEqualToConstant(40),
                                closeButton->widthAnchor().constraintEqualTo(closeButton->heightAnchor()),
                                closeButton->trailingAnchor().constraintEqualTo(trailingAnchor(), -12)});

    closeButton->addTarget(this, &BannerView::closeMe, kTouchUpInside);
    auto swipe = std::make_shared<SwipeGestureRecognizer>(this, &BannerView::closeMe);
    swipe->setDirection(kSwipeUp);
    addGestureRecognizer(swipe);
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>(this, &BannerView::seeInfo));
}

void BannerView::install(View& host) {
    // A provisional place well above the safe area, used until the card's height is known.
    open = topAnchor().constraintEqualTo(host.safeAreaLayoutGuide().topAnchor(), -200);
    LayoutConstraint::activate({leadingAnchor().constraintEqualTo(host.safeAreaLayoutGuide().leadingAnchor(), 8),
                                trailingAnchor().constraintEqualTo(host.safeAreaLayoutGuide().trailingAnchor(), -8),
                                open});

    // The closed place: just above the screen for a card of one line of title and one of message.
    titleLabel->setText("Geofence");
    messageLabel->setText("Message");
    // The frame has no valid height until this layout has run, and the next line reads it.
    host.layoutIfNeeded();
    // The constant counts from the safe area's top, so that inset is added to the height. For a
    // card 90 high and an inset of 47 it is -(90 + 47 + 10) = -147: the top lies at -100 and the
    // bottom at -10, 10 points above the screen.
    closeCte = -(frame().size.height + host.safeAreaInsets().top + 10);
    open->setConstant(closeCte);
    host.layoutIfNeeded();
}

// Setting the constant moves nothing by itself; laying out the host inside the animation makes the
// change gradual. Without a superview the constant is still set, but the completion is not run.
void BannerView::slide(double constant, std::function<void()> completion) {
    open->setConstant(constant);
    View* host = superview();
    if (!host) return;
    View::animate(
        kSlideDuration, [host] { host->layoutIfNeeded(); },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void BannerView::present() {
    slide(kOpenTop);
    WeakRef<BannerView> weak(this);
    // The countdown starts together with the slide, so the 0.4 seconds of movement are part of the
    // 15. The weak reference keeps the timer from prolonging the banner's life, and the hop to the
    // main queue is needed because closeMe changes views.
    timer = platform::Timer::scheduled(kShownSeconds, false, [weak](platform::Timer&) {
        platform::onMain([weak] {
            if (auto* banner = weak.get()) banner->closeMe();
        });
    });
}

void BannerView::closeMe() {
    // Stopping the timer first keeps it from closing a banner that was already closed by hand.
    if (timer) timer->invalidate();
    timer = nullptr;
    WeakRef<BannerView> weak(this);
    // Removal waits for the end of the slide, or the card would vanish at once.
    slide(closeCte, [weak] {
        if (auto* banner = weak.get()) banner->removeFromSuperview();
    });
}

void BannerView::seeInfo() {
    // Until a geofence is set, a tap does nothing and leaves the banner open.
    if (!geofence) return;
    ViewController* host = host_.get();
    // The controller is held weakly and may be gone by now; the banner then closes without
    // presenting anything.
    if (host && neighbours_.messages) host->present(neighbours_.messages->messageScreen(*geofence), true);
    closeMe();
}

}  // namespace palvexa
