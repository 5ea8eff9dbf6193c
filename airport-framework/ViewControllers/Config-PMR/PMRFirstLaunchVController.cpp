/*
 * Shows one card whose icon, texts and button are redrawn for each state, from an introduction to
 * the route options to the wait for an indoor location. setState is the centre: it loads the view
 * when needed, fills the card from lookOf and then styles the button; loadView calls it too, so a
 * new card starts from state_. Layout is separate: applyTraitLayout swaps two constraint sets by
 * screen height and text size. The button runs the stored action if there is one, and otherwise
 * closes the card and opens the options page over the map.
 */
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Poi.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;
using Kind = PMRFirstLaunchVController::State::Kind;

namespace {

Font titleStyle(const Font& font) { return FontMetrics(TextStyle::title3).scaledFont(font); }

struct Look {
    const char* icon;
    const char* title;
    const char* text;
    bool skipShown;
    bool activityShown;
};

Look lookOf(Kind kind) {
    switch (kind) {
        case Kind::pmr:
            return {
                "pmrGuiado", platform::textKey("PRM"),
                platform::textKey(
                    "By activating the options specifically designed for Persons of Reduced Mobility (PRM) all your "
                    "routes will be without barriers and voice instructions will be enriched during navigation."),
                true, false};
        case Kind::withoutPermissions:
            return {
                "localizacionGuiadoVqDeshabilitado", platform::textKey("Location services are unavailable"),
                platform::textKey("This app doesn't have permission to access your location. As a result, most of its "
                                  "functionalities are not available. You can change this in settings."),
                false, false};
        case Kind::withoutLocation:
            return {"localizacionGuiadoVqDeshabilitado", platform::textKey("Not localted"),
                    platform::textKey("Locating…"), false, true};
        case Kind::locationOut:
            return {"pictogramasAccederEdificio", platform::textKey("You are outside the airport"),
                    platform::textKey("Get closer to the airport to be able to continue the indoor route."), false,
                    true};
        case Kind::locationInSide:
            return {"localizacionGuiadoVqDeshabilitado", platform::textKey("Locating…"),
                    platform::textKey("Waiting to obtain location within the airport"), false, true};
        case Kind::locationIndoor:
            // The text stays empty here because setState builds it from the destination's name.
            return {"avionVerticalT", platform::textKey("You already are at the airport."), "", false, false};
    }
    return {};
}

}  // namespace

PMRFirstLaunchVController::PMRFirstLaunchVController(std::shared_ptr<SharedMapControllerSource> maps,
                                                     ConfigNeighbours options)
    : maps_(std::move(maps)), options_(std::move(options)) {}

// Returns null when the flag is already set. The flag is written as soon as the dialog has been
// presented, whatever the user then does with it, so closing it with Skip counts as seen.
std::shared_ptr<PMRFirstLaunchVController> PMRFirstLaunchVController::showOnFirstLaunch(
    ViewController& presenter, std::shared_ptr<SharedMapControllerSource> maps, ConfigNeighbours options) {
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolValue(kFirstLaunchKey)) return nullptr;
    auto dialog = std::make_shared<PMRFirstLaunchVController>(std::move(maps), std::move(options));
    dialog->presentOver(presenter);
    defaults.setBool(kFirstLaunchKey, true);
    return dialog;
}

void PMRFirstLaunchVController::presentOver(ViewController& presenter) {
    setModalPresentationStyle(ModalPresentationStyle::custom);
    // The delegate is handed over as a bare pointer, so alertTransitioning has to live as long as
    // the transition uses it. The shared_from_this below needs the dialog to be held by a
    // shared_ptr already, as make_shared ensures in showOnFirstLaunch.
    setTransitioningDelegate(alertTransitioning.get());
    // The presenter keeps the dialog; the transition holds only weak references.
    presenter.present(shared_from_this(), true);
}

void PMRFirstLaunchVController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    root->setBackgroundColor(Constants::Color::blackCoorBlue04);
    auto card = std::make_shared<View>();
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(18);
    shadowLooks::floating(card->layer());
    styleCardViews();

    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{card, skipButton, icon, titleLabel, textView,
                                                                         customActivity, goToSettingsButton}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    root->addSubview(card);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{skipButton, icon, titleLabel, textView,
                                                                         customActivity, goToSettingsButton}) {
        card->addSubview(view);
    }
    // The keys are the names used in the format strings below, so renaming one means changing
    // both.
    const std::map<std::string, std::shared_ptr<View>> views{{"c", card},
                                                             {"skipButton", skipButton},
                                                             {"icon", icon},
                                                             {"titleLabel", titleLabel},
                                                             {"textView", textView},
                                                             {"customActivity", customActivity},
                                                             {"goToSettingsButton", goToSettingsButton}};
    const auto visual = [&](std::initializer_list<const char*> formats) {
        Constraints all;
        for (const char* format : formats) {
            for (const auto& c : LayoutConstraint::constraints(format, 0, {}, views)) all.push_back(c);
        }
        return all;
    };
    // The normal card is 446 points high and centred, with 32 points at each side: on a screen 390
    // points wide it is 390 - 64 = 326 wide.
    normalConstraints = visual({"|-32-[c]-32-|", "V:[c(446)]"});
    normalConstraints.push_back(card->centerYAnchor().constraintEqualTo(root->centerYAnchor()));
    // Fills the root view. It contradicts the normal set (side margins of 0 against 32), so the
    // two must not be active together.
    accessibilityConstraints = visual({"|-0-[c]-0-|", "V:|-0-[c]-0-|"});
    // These hold in both layouts. The fixed heights and gaps come to at least 42 + 6 + 100 + 24 +
    // 24 + 40 + 20 = 256; with 10 above the skip button, a 446-point card without safe-area insets
    // leaves 180 for the title, the standard gap, the text and the activity view.
    auto always = visual({"[skipButton]-20-|",
                          "V:[skipButton(42)]-6-[icon(100)]-24-[titleLabel]-[textView]-0-[customActivity]-24-"
                          "[goToSettingsButton(>=40)]-20-|",
                          "[icon(100)]", "|-16-[titleLabel]-16-|", "|-16-[textView]-16-|"});
    // Tied to the safe area and not to the card's edge, since the filling layout reaches the top
    // of the screen, where the status bar could cover the button.
    always.push_back(skipButton->topAnchor().constraintEqualTo(card->safeAreaLayoutGuide().topAnchor(), 10));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{icon, goToSettingsButton, customActivity}) {
        always.push_back(view->centerXAnchor().constraintEqualTo(card->centerXAnchor()));
    }
    LayoutConstraint::activate(always);
    // The view has to be set before setState, whose loadViewIfNeeded would otherwise find none and
    // call loadView again.
    setView(root);
    applyTraitLayout();
    customActivity->setHidden(true);
    setState(state_);
}

void PMRFirstLaunchVController::styleCardViews() {
    skipButton->setTitle(localized("Skip"));
    skipButton->setTitleColor(Constants::Color::greenTextAaa);
    skipButton->titleLabel().setFont(titleStyle(Fonts::sourceSansSemiBold18()));
    skipButton->titleLabel().setAdjustsFontForContentSizeCategory(true);
    titleLabel->setTextColor(Constants::Color::blackCoorBlue);
    titleLabel->setTextAlignment(TextAlignment::center);
    titleLabel->setNumberOfLines(0);
    titleLabel->setAdjustsFontForContentSizeCategory(true);
    // 750 against the text view's 250: when the card is too short for both, the text gives up
    // height first and the title stays whole.
    titleLabel->setContentCompressionResistancePriority(750, LayoutAxis::vertical);
    textView->setEditable(false);
    textView->setSelectable(false);
    textView->setTextAlignment(TextAlignment::center);
    textView->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    textView->setAdjustsFontForContentSizeCategory(true);
    textView->setTextColor(Constants::Color::blackCoorBlue);
    textView->setContentCompressionResistancePriority(250, LayoutAxis::vertical);
    goToSettingsButton->titleLabel().setFont(titleStyle(Fonts::sourceSansRegular18()));
    goToSettingsButton->titleLabel().setAdjustsFontForContentSizeCategory(true);
    // Reversing the direction puts the image to the right of the title; the insets below make room
    // for it there.
    goToSettingsButton->setSemanticContentAttribute(SemanticContentAttribute::forceRightToLeft);
    goToSettingsButton->setImageEdgeInsets({0, 10, 0, 0});
    goToSettingsButton->setContentEdgeInsets({5, 30, 5, 10});
    goToSettingsButton->layer().setCornerRadius(10);
    goToSettingsButton->layer().setBorderWidth(1);
    goToSettingsButton->layer().setBorderColor(Constants::Color::blackCoorBlue);
}

void PMRFirstLaunchVController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!customActivity->isHidden()) customActivity->startAnimation();
}

void PMRFirstLaunchVController::viewDidLoad() {
    skipButton->addAction([this](platform::ui::Control&) { close(); }, kTouchUpInside);
    goToSettingsButton->addAction([this](platform::ui::Control&) { goToPRMSettings(); }, kTouchUpInside);
}

void PMRFirstLaunchVController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    applyTraitLayout();
}

// A compact height, such as a phone on its side, fills the screen and drops the text; an
// accessibility text size fills it too but, at a regular height, keeps the text. Otherwise the
// centred card is used.
void PMRFirstLaunchVController::applyTraitLayout() {
    const TraitCollection traits = traitCollection();
    const bool compact = traits.verticalSizeClass == SizeClass::compact;
    textView->setHidden(compact);
    const bool fill = compact || isAccessibilityCategory(traits.preferredContentSizeCategory);
    // Deactivated first, so the two contradicting sets are not active at once, which would make
    // the layout engine break some of their constraints.
    LayoutConstraint::deactivate(fill ? normalConstraints : accessibilityConstraints);
    LayoutConstraint::activate(fill ? accessibilityConstraints : normalConstraints);
}

void PMRFirstLaunchVController::setState(State state) {
    // The first call runs loadView, which draws state_ through a nested setState; the new state is
    // then drawn over it.
    loadViewIfNeeded();
    const Look look = lookOf(state.kind);
    icon->setImage(Image::named(look.icon, Constants::SDK_BUNDLE()));
    AttributedString title;
    if (state.kind == Kind::pmr) {
        title.append(localized("Options available for "),
                     plainTextAttributes(titleStyle(Fonts::sourceSansLigth22()), Constants::Color::blackCoorBlue));
    }
    title.append(localized(look.title),
                 plainTextAttributes(titleStyle(Fonts::sourceSansSemiBold22()), Constants::Color::blackCoorBlue));
    titleLabel->setAttributedText(title);
    std::string text = localized(look.text);
    // With no destination, or one without a name, the sentence ends after the colon.
    if (state.kind == Kind::locationIndoor) {
        text = "Te guiamos hasta tu destino: " +
               (state.destination ? state.destination->pat_nombre().value_or("") : std::string());
    }
    textView->setText(text);
    skipButton->setHidden(!look.skipShown);
    customActivity->setHidden(!look.activityShown);

    Button& button = *goToSettingsButton;
    switch (state.kind) {
        case Kind::pmr:
        case Kind::withoutPermissions:
            button.setTitle(localized(state.kind == Kind::pmr ? "Configure PRM" : platform::textKey("Go to settings")));
            button.setImage(Image::named("iconosConfigPMR", Constants::SDK_BUNDLE()));
            button.setTitleColor(Constants::Color::blackCoorBlue);
            button.setBackgroundColor(Color::white());
            button.layer().setBorderWidth(1);
            break;
        case Kind::withoutLocation:
        case Kind::locationOut:
        case Kind::locationInSide:
            button.setTitle(localized("Cancel route"));
            button.setImage(nullptr);
            button.setTitleColor(Color::white());
            button.setBackgroundColor(Constants::Color::blackCoorBlue);
            button.layer().setBorderWidth(0);
            button.setImageEdgeInsets({});
            button.setContentEdgeInsets({5, 20, 5, 20});
            break;
        case Kind::locationIndoor:
            button.setTitle(localized("Resume route"));
            button.setImage(Image::named("ruta30", Constants::SDK_BUNDLE()));
            button.setTitleColor(Constants::Color::blackCoorBlue);
            button.setBackgroundColor(Constants::Color::greenCoor);
            button.layer().setBorderWidth(0);
            // Set again because a waiting state shown earlier may have replaced the insets from
            // styleCardViews.
            button.setImageEdgeInsets({0, 10, 0, 0});
            button.setContentEdgeInsets({5, 30, 5, 10});
            // Ends a hold by hiddeActionButtonFor early, so the route can be resumed at once; the
            // other kinds leave the button's visibility as it is.
            button.setHidden(false);
            break;
    }
    state_ = std::move(state);
    view()->layoutIfNeeded();
}

// The action belongs to the dialog and not to the state: the one-argument overload keeps it, and
// passing an empty function here makes the button open the options page again.
void PMRFirstLaunchVController::setState(State state, std::function<void()> action) {
    action_ = std::move(action);
    setState(std::move(state));
}

void PMRFirstLaunchVController::hiddeActionButtonFor(double seconds) {
    goToSettingsButton->setHidden(true);
    // The timer keeps the dialog until it fires.
    auto self = shared_from_this();
    // Fires once and shows the button whatever state the dialog has by then.
    platform::Timer::scheduled(seconds, false,
                               [self](platform::Timer&) { self->goToSettingsButton->setHidden(false); });
}

void PMRFirstLaunchVController::close() { dismiss(true); }

void PMRFirstLaunchVController::goToPRMSettings() {
    if (action_) {
        action_();
        dismiss(true);
        return;
    }
    // The page is opened from the completion, once the dialog is gone and the map screen can
    // present again. maps and options are copied into it, so it doesn't need the dialog to be
    // alive; with no map screen nothing opens.
    dismiss(true, [maps = maps_, options = options_] {
        const auto presenter = maps ? maps->sharedMapController() : nullptr;
        if (presenter) ConfigViewController::presentOver(*presenter, options);
    });
}

}  // namespace palvexa
