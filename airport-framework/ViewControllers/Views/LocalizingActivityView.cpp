/*
 * Runs a pill-shaped banner that tells the user how locating and loading are going, or in route
 * use just a pulsing text. A state notification is passed to the main thread, where receive()
 * decides whether it counts, configureFromStatus() cancels a pending fade, and showDownload() or
 * showPosition() sets text, icon and visibility. setHidden() ties the animation to visibility, so
 * showing or hiding the banner also starts or stops it. `state` remembers the last accepted
 * download or position, and while it is a download, position states are dropped.
 */
#include "ViewControllers/Views/LocalizingActivityView.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "ViewControllers/Views/SpinAnimation.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace palvexa {

namespace {

using namespace platform::ui;
using Position = ShowActivityState::PositionState::Kind;
using Download = ShowActivityState::DownloadState::Kind;

constexpr double kIconWidth = 20;
constexpr double kFadeDuration = 0.4;

ImageRef bundleImage(const std::string& name) { return Image::named(name, Constants::SDK_BUNDLE()); }

}  // namespace

LocalizingActivityView::LocalizingActivityView(Use use) : use(use) {
    setIsAccessibilityElement(false);
    label->setIsAccessibilityElement(false);
    buildPill();
    // Route use gets neither icon, progress bar nor state observer; imgWidthConstraint is not set
    // there, which later methods check.
    if (use == Use::route) {
        contentView_->addSubview(label);
        const std::map<std::string, std::shared_ptr<View>> views{{"label", label}};
        LayoutConstraint::activateFormats({"|-20-[label]-20-|", "V:|-8-[label]-8-|"}, views);
    } else {
        buildMapContent();
    }
    // Comes after the content is built, since it adjusts the icon's width constraint when there is
    // one.
    configureForTraitCollection();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, [this](const platform::Notification&) { enterInBackgroundMode(); },
        platform::kApplicationDidEnterBackgroundNotification);
    center.addObserver(
        this, [this](const platform::Notification&) { enterInForegroundMode(); },
        platform::kApplicationWillEnterForegroundNotification);
}

LocalizingActivityView::~LocalizingActivityView() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    // The state observer is registered by block and known by stateObserver_, so it is removed
    // separately from those under `this`.
    if (observesStates_) center.removeObserver(stateObserver_);
    if (timer) timer->invalidate();
}

void LocalizingActivityView::buildPill() {
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView_->setBackgroundColor(Constants::Color::greenTextAaa);
    Layer& pill = contentView_->layer();
    pill.setCornerRadius(18);
    shadowLooks::floating(pill);
    addSubview(contentView_);
    const std::map<std::string, std::shared_ptr<View>> views{{"contentView", contentView_}};
    // In loc use the pill keeps at least 64 points free on each side, else 8: in a width of 375 it
    // can grow to 375 - 128 = 247.
    const std::map<std::string, double> metrics{{"b", use == Use::loc ? 64.0 : 8.0}};
    LayoutConstraint::activateFormats({"|-(>=b)-[contentView]-(>=b)-|", "V:|-0-[contentView]-0-|"}, views, metrics);
    LayoutConstraint::activate({contentView_->centerXAnchor().constraintEqualTo(centerXAnchor())});

    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTextColor(Color::white());
    label->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16()));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::center);
}

void LocalizingActivityView::buildMapContent() {
    progressBar->setTranslatesAutoresizingMaskIntoConstraints(false);
    progressBar->setProgressTintColor(Color::white());
    progressBar->setTrackTintColor(Constants::Color::greenCoor06);
    activity->setTranslatesAutoresizingMaskIntoConstraints(false);
    activity->setImage(bundleImage("oval"));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{label, activity, progressBar}) {
        contentView_->addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"activity", activity}, {"label", label}, {"progressBar", progressBar}};
    LayoutConstraint::activateFormats({"|-8-[activity]-8-[label]-16-|", "V:|-8-[activity(20)]",
                                       "V:|-8-[label(>=20)]-7-[progressBar]-0-|", "|-18-[progressBar]-18-|"},
                                      views);
    imgWidthConstraint = activity->widthAnchor().constraintEqualToConstant(kIconWidth);
    imgWidthConstraint->setActive(true);

    // Held weakly: a state arriving after the banner is gone is dropped.
    WeakRef<LocalizingActivityView> weak(this);
    stateObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        ShowActivityState::showActivityStateChanged, nullptr, [weak](const platform::Notification& notification) {
            const auto status = ShowActivityState::from(notification);
            if (!status) return;
            platform::onMain([weak, status = *status] {
                if (auto* banner = weak.get()) banner->receive(status);
            });
        });
    observesStates_ = true;
    // Called directly, because receive() would drop a position equal to the stored one.
    configureFromStatus(state);
}

void LocalizingActivityView::receive(const ShowActivityState& status) {
    // Arrival is shown even during a download and is not stored, so the state before it still
    // decides what comes next.
    if (status.isInDestination()) {
        configureFromStatus(status);
        return;
    }
    // Downloads are not compared with the stored state; each one replaces it and is shown, so the
    // progress moves.
    if (status.downloadState()) {
        state = status;
        configureFromStatus(status);
        return;
    }
    // Position states wait while a download is shown, and an unchanged one changes nothing.
    if (state.downloadState() || status == state) return;
    state = status;
    configureFromStatus(status);
}

void LocalizingActivityView::configureFromStatus(const ShowActivityState& status) {
    // First of all, so that an old fade cannot hide the new message.
    cancelFade();
    if (status.isInDestination()) {
        setHidden(false);
        label->setText(platform::localized("You are here"));
        setIconWidth(0);
        fadeAfter(4);
        return;
    }
    if (const auto* download = status.downloadState()) {
        showDownload(*download);
        return;
    }
    // Dereferenced without a check: a status that is neither arrival nor download must carry a
    // position.
    showPosition(*status.positionState());
}

void LocalizingActivityView::showDownload(const ShowActivityState::DownloadState& download) {
    const auto L = [](const char* key) { return platform::localized(key); };
    setHidden(false);
    switch (download.kind) {
        case Download::download:
            label->setText(L("Loading airport maps"));
            progressBar->setHidden(false);
            progressBar->setProgress(download.progress);
            break;
        case Download::service:
            label->setText(L("Loading airport"));
            progressBar->setHidden(false);
            break;
        case Download::downloadFinished:
        case Download::finish:
            label->setText(L("Loading airport"));
            progressBar->setHidden(true);
            // This ends the download for receive(): left in place, the finished download would
            // block the position states that follow. The banner itself stays a second longer and
            // then fades.
            state = ShowActivityState::position(Position::unknown);
            fadeAfter(1);
            break;
    }
}

void LocalizingActivityView::showPosition(const ShowActivityState::PositionState& position) {
    const auto L = [](const char* key) { return platform::localized(key); };
    progressBar->setHidden(true);
    switch (position.kind) {
        case Position::inSide:
            // Only an explicit false is a poor fix; anything else counts as good and hides the
            // banner.
            if (position.highQuality != false) {
                setHidden(true);
                lowQualityBuffer = 0;
            } else if (lowQualityBuffer < 1) {
                // One poor fix alone is not worth a message.
                ++lowQualityBuffer;
            } else {
                // The first poor fix moved the count from 0 to 1 and left the banner as it was;
                // the next one handled gets here. A good fix or `unknown` sets the count back to
                // 0, the localizing states do not.
                label->setText(L("Keep moving to improve the accuracy of your location"));
                activity->setImage(bundleImage("iconSignal"));
                setIconWidth(kIconWidth);
                setHidden(false);
            }
            break;
        case Position::unknown:
            setHidden(true);
            lowQualityBuffer = 0;
            break;
        case Position::localizing:
        case Position::localizingInSideAirport:
            label->setText(L(position.kind == Position::localizing
                                 ? "Determining your location"
                                 : platform::textKey("Determining your location inside the airport")));
            // Puts the spinner back, which the accuracy message replaces with iconSignal.
            activity->setImage(bundleImage("oval"));
            setIconWidth(kIconWidth);
            setHidden(false);
            break;
        case Position::notInAirport:
            label->setText(L("You are not inside the airport"));
            setIconWidth(0);
            setHidden(false);
            fadeAfter(4);
            break;
    }
}

void LocalizingActivityView::setIconWidth(double width) {
    if (!imgWidthConstraint) return;
    imgWidthConstraint->setConstant(width);
    layoutIfNeeded();
}

void LocalizingActivityView::cancelFade() {
    if (timer) timer->invalidate();
    timer = nullptr;
    // Disarms the completion of a fade already running, which invalidating the timer no longer
    // reaches.
    ++fadeGeneration_;
    layer().setOpacity(1);
}

void LocalizingActivityView::fadeAfter(double seconds) {
    WeakRef<LocalizingActivityView> weak(this);
    timer = platform::Timer::scheduled(seconds, false, [weak](platform::Timer&) {
        auto* banner = weak.get();
        if (!banner) return;
        // Read when the fade begins: if it is 3 here and a new status raises it to 4 during the
        // 0.4 seconds, the completion finds 3 against 4 and leaves the new message visible.
        const std::uint64_t generation = banner->fadeGeneration_;
        View::animate(
            kFadeDuration, [banner] { banner->layer().setOpacity(0); },
            [weak, generation](bool) {
                auto* faded = weak.get();
                if (!faded || faded->fadeGeneration_ != generation) return;
                // Hidden first, then opaque again, so the banner does not flash up and the next
                // message starts fully visible.
                faded->setHidden(true);
                faded->layer().setOpacity(1);
            });
    });
}

void LocalizingActivityView::setHidden(bool hidden) {
    View::setHidden(hidden);
    if (hidden) {
        stopAnimation();
    } else {
        startAnimation();
    }
}

// Must name the view that startAnimation() animates, or stopAnimation() clears the wrong layer.
View& LocalizingActivityView::animatedView() {
    if (use == Use::route) return *label;
    return *activity;
}

void LocalizingActivityView::startAnimation() {
    // setHidden(false) may come again while the banner is shown; the guard keeps a running
    // animation from being started anew.
    if (currentStateAnimation) return;
    currentStateAnimation = true;
    if (use == Use::loc) {
        startSpinning(*activity);
    } else {
        LayerAnimation animation;
        animation.repeatCount = LayerAnimation::kRepeatForever;
        animation.keyPath = "opacity";
        // Four steps make one round of 1.6 seconds, each with its own timing function: stay
        // opaque, sink to 0.4, rise again, stay opaque.
        animation.values = {1, 1, 0.4, 1, 1};
        animation.timingFunctions = {"linear", "easeOut", "easeOut", "linear"};
        animation.duration = 1.6;
        label->layer().add(animation, "opacity");
    }
}

void LocalizingActivityView::stopAnimation() {
    if (!currentStateAnimation) return;
    currentStateAnimation = false;
    animatedView().layer().removeAllAnimations();
}

void LocalizingActivityView::enterInBackgroundMode() {
    // Clearing currentStateAnimation through stopAnimation() matters: otherwise the return to the
    // foreground would meet the guard in startAnimation() and add nothing.
    if (!isHidden() && currentStateAnimation) stopAnimation();
}

void LocalizingActivityView::enterInForegroundMode() {
    if (!isHidden()) startAnimation();
}

void LocalizingActivityView::configureForTraitCollection() {
    const auto traits = traitCollection();
    if (traits.verticalSizeClass == SizeClass::compact) {
        // In a compact height the label has a fixed size, and the icon and the bar are left as
        // they are.
        label->setFont(Fonts::sourceSansSemiBold16());
        return;
    }
    label->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16(), traits));
    if (!imgWidthConstraint) return;
    // At the accessibility text sizes the icon and the bar make way for the text: the icon's width
    // goes from 20 to 0.
    const bool large = isAccessibilityCategory(traits.preferredContentSizeCategory);
    activity->setHidden(large);
    progressBar->setHidden(large);
    imgWidthConstraint->setConstant(large ? 0 : kIconWidth);
}

void LocalizingActivityView::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

}  // namespace palvexa
