/*
 * Runs guidance from the moment the screen loads until it leaves the navigation stack. Engine
 * callbacks that touch views copy what they need and hop to the main queue with a weak reference,
 * so a late one finds either a live screen or nothing. A position update goes through
 * GuidanceFigures to the cards and then to the announcer, with the sound button's selected state
 * as the only record of whether instructions are spoken. The end button, the escape gesture and
 * the destination alert all lead to endRoute, which frees the map and reaches routeEnded directly
 * or after the survey.
 */
#include "ViewControllers/Route/RouteViewController.h"

#include <cmath>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Poi.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Route/GuidanceFigures.h"
#include "ViewControllers/Route/LowercasedFirst.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;

namespace {

std::string L(const char* key) { return platform::localized(key); }

ImageRef frameworkImage(const std::string& name) { return Image::named(name, Constants::SDK_BUNDLE()); }

// Read from the user defaults on each call, so a changed preference takes effect at the next
// update or alert without any notification.
bool voiceToPMR() { return platform::UserDefaults::standard().boolValue(PMROption::kVoiceDefaultsKey); }

bool isFinish(const StepInstruction& instruction) {
    return std::holds_alternative<StepInstruction::FinishAction>(instruction.action);
}

}  // namespace

// A self-contained copy of one engine report, able to wait in the main queue while the engine
// moves on. updateRouteInfoIn builds it only when progress.route is set, which is why showUpdate
// and showFollowing dereference the route without checking.
struct RouteViewController::Update {
    GuidanceFigures figures;
    int number = -1;
    OutdoorInfo outdoor;
    RouteProgress progress;
};

// The parameter is moved into neighbours_, so the engine and the announcer are built from the
// member, not from the emptied parameter. This relies on neighbours_ being declared before both of
// them in the class. The delegates are not set here because weak_from_this yields nothing until a
// shared_ptr owns the screen.
RouteViewController::RouteViewController(RouteScreenNeighbours neighbours, Route route,
                                         std::shared_ptr<RouteCalculator> calculator,
                                         std::weak_ptr<GuidedRouteReceiver> opener)
    : neighbours_(std::move(neighbours)),
      opener_(std::move(opener)),
      turnByTurn_(
          TurnByTurn::make(std::move(route), std::move(calculator), neighbours_.location, neighbours_.engineSources)),
      announcer_(neighbours_.voice) {}

RouteViewController::~RouteViewController() = default;

void RouteViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    endButton_->addTarget(this, &RouteViewController::endButtonPressed, kTouchUpInside);
    soundButton_->addTarget(this, &RouteViewController::soundOnOff, kTouchUpInside);
    // Without a map the engine gets nothing to draw on, and the rest of the setup still runs.
    if (neighbours_.map) turnByTurn_->setMapVController(neighbours_.map->drawing());
    turnByTurn_->setDelegate(weak_from_this());
    announcer_.setDelegate(weak_from_this());
    // Selected means sound on. The images are registered per state, so later toggles only have to
    // change the selection to swap them.
    soundButton_->setSelected(true);
    soundButton_->setImage(frameworkImage("audioOn"), kStateSelected);
    soundButton_->setImage(frameworkImage("audioOff"), kStateNormal);
    soundButton_->setAccessibilityLabel(L("audio"));
    soundButton_->setAccessibilityValue(L("on"));
    // Holds until the finish step comes up, when showUpdate replaces it with the distance used
    // after the destination.
    announcer_.setSaidTwiceDistance(RouteAnnouncer::kEarlyAnnouncementMetres);
}

void RouteViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The screen can appear more than once, for instance when a full-screen survey closes over it,
    // but it takes the map a single time. The engine and the POI delegate are attached after the
    // map has been caught.
    if (!holdsMap_ && neighbours_.map) {
        neighbours_.map->catchMap(*this, *mapViewContainer_, *visibleMapContainer_);
        holdsMap_ = true;
        neighbours_.map->setTurnByTurn(turnByTurn_);
        neighbours_.map->setPoiClickDelegate(weak_from_this());
    }
    // Every appearance restarts guidance from the user's position, until guidance has ended (the survey
    // closing over the screen is no new start).
    if (!ended_) turnByTurn_->start();
}

void RouteViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    slideCardsIn();
}

// The accessibility escape gesture ends guidance exactly as the end button does; true reports it
// as handled.
bool RouteViewController::accessibilityPerformEscape() {
    endButtonPressed();
    return true;
}

// The figures are worked out before the hop to the main queue. A report without a route, or a
// point that yields no figures, is dropped, and the cards keep what they last showed.
void RouteViewController::updateRouteInfoIn(const PointInRoute& point, int speetchNumber,
                                            const OutdoorInfo& outDoorInfo, const RouteProgress& progress) {
    if (!progress.route) return;
    // The point was matched on the route handed with it, which may no longer be the engine's.
    auto figures = GuidanceFigures::of(*progress.route, point);
    if (!figures) return;
    // The weak capture keeps a queued update from prolonging the screen's life; if the screen has
    // gone, the update is discarded.
    platform::onMain(
        [weak = weak_from_this(), update = Update{std::move(*figures), speetchNumber, outDoorInfo, progress}] {
            if (const auto self = weak.lock()) self->showUpdate(update);
        });
}

// The order matters: showInstruction writes the generic header first, and the finish branch then
// overwrites its text and possibly its icon. Speech comes last and uses the distance
// showInstruction returned.
void RouteViewController::showUpdate(const Update& update) {
    const auto& instruction = update.figures.step.instruction;
    const auto& route = *update.progress.route;
    const bool sound = soundButton_->isSelected();
    showFigures(update.figures);

    // The outdoor text goes to its own indicator and is spoken with distance 0, under the same
    // announcement number as the instruction below.
    if (outdoorMode_) {
        outdoorIndicator_->label->setText(update.outdoor.first.value_or(""));
        if (sound && update.outdoor.second)
            announcer_.instructionToSpeech(update.outdoor.first.value_or(""), 0, update.number);
    }
    const auto speechDistance = showInstruction(update.figures);
    showFollowing(update);

    // Joins both labels so they are read out as one phrase: "Now" and "Turn left" give "Now Turn
    // left", while an empty first label adds no leading space.
    const auto& when = whenInstLabel_->text();
    whenInstLabel_->setAccessibilityLabel((when.empty() ? std::string() : when + " ") + instrLabel_->text());

    // At the finish step the header names where the destination lies relative to the user instead
    // of the plain action. This has to follow showInstruction, which sets the same label and icon.
    if (isFinish(instruction)) {
        announcer_.setInstrSaid(true);
        announcer_.setSaidTwiceDistance(RouteAnnouncer::kEarlyAnnouncementAfterDestination);
        const auto destination = route.relativeDestinationPos(update.progress.currentStretchIndex);
        instrLabel_->setText(destination.first);
        if (voiceToPMR()) icon_->setImage(frameworkImage(destination.second));
    }

    // The test is for the presence of a distance, not its value: 0 means "now" and is still
    // spoken, while an empty optional marks a hidden step and stays silent. The rich text replaces
    // the plain one only if the preference is on and the step has one.
    if (sound && speechDistance) {
        auto text = instruction.actionText();
        if (voiceToPMR()) {
            if (auto rich = instruction.actionRichText()) text = std::move(*rich);
        }
        announcer_.instructionToSpeech(text, *speechDistance, update.number);
    }
}

void RouteViewController::showFigures(const GuidanceFigures& figures) {
    minLabel_->setText(platform::Localization::shared().localized("to", "") + " " +
                       remainingTimeText(figures.remainingSeconds));
    // Kept for endButtonPressed, which passes it on as the distance left when the user stops
    // early.
    lastDistance_ = figures.remainingMetres;
    distLabel_->setText(remainingDistanceText(figures.remainingMetres));
    arriveDateLabel_->setText(arrivalClockText(figures.remainingSeconds));
}

std::optional<int> RouteViewController::showInstruction(const GuidanceFigures& figures) {
    const auto& step = figures.step;
    const auto& instruction = step.instruction;
    if (instruction.hiddenInstruction) {
        // A hidden step is never said; on a ride, or with a step after it, the header tells what to do.
        const bool ride = step.specialStep.contains(SpecialStep::train) || step.specialStep.contains(SpecialStep::bus);
        // A hidden step that is neither a ride nor followed by another leaves the header as it
        // was.
        if (ride || figures.next1) {
            whenInstLabel_->setText(ride ? L("En route") : L("Now"));
            instrLabel_->setText(instruction.actionText());
            icon_->setImage(frameworkImage(instruction.iconName()));
        }
        return std::nullopt;
    }
    icon_->setImage(frameworkImage(instruction.iconName()));
    instrLabel_->setText(instruction.actionText());
    // Rounding comes before the comparison, so 4.4 m becomes 4 and shows "Now", while 4.5 m
    // becomes 5 and shows the distance. The value shown and the value spoken are therefore the
    // same whole number.
    const auto metres = std::llround(figures.metresToManoeuvre);
    if (metres <= 4) {
        whenInstLabel_->setText(L("Now"));
        return 0;
    }
    const auto blue = Constants::Color::blackCoorBlue;
    // Both fonts are scaled by the same text style, so the regular word and the bold distance grow
    // together with the user's text size.
    const FontMetrics title1(TextStyle::title1);
    AttributedString text(platform::Localization::shared().localized("opt_in", "in"),
                          plainTextAttributes(title1.scaledFont(Fonts::sourceSansRegular26()), blue));
    text.append(" " + std::to_string(metres) + " m",
                plainTextAttributes(title1.scaledFont(Fonts::sourceSansBold26()), blue));
    whenInstLabel_->setAttributedText(std::move(text));
    return static_cast<int>(metres);
}

void RouteViewController::showFollowing(const Update& update) {
    const auto& instruction = update.figures.step.instruction;
    auto following = update.figures.next1;
    // A visible step looks past one hidden follower: with next1 hidden, next2 is shown, or the
    // line is cleared if there is no next2. When the current step is itself hidden, next1 is kept
    // even if hidden, since the header is already showing the current action.
    if (!instruction.hiddenInstruction && following && following->instruction.hiddenInstruction)
        following = update.figures.next2;
    if (!following) {
        nextInstLabel_->setText("");
        return;
    }
    // A finish step is described by the destination's position on the current stretch, the same
    // text showUpdate puts in the header once that step becomes current.
    const auto next = isFinish(following->instruction)
                          ? update.progress.route->relativeDestinationPos(update.progress.currentStretchIndex).first
                          : following->instruction.actionText();
    nextInstLabel_->setText(L("After,") + " " + lowercasedFirst(next));
}

// A change that arrives before the view is loaded is ignored, outdoorMode_ included, because
// nextInstLayout_ starts out null.
void RouteViewController::showOutdoorMode(bool outdoor) {
    platform::onMain([weak = weak_from_this(), outdoor] {
        const auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        // Hiding a label does not release the space its constraints claim, so the height goes to 0
        // as well and returns to 38 points indoors.
        self->nextInstLayout_->setConstant(outdoor ? 0 : kNextInstructionHeight);
        self->nextInstLabel_->setHidden(outdoor);
        self->outdoorIndicator_->setHidden(!outdoor);
        self->outdoorMode_ = outdoor;
    });
}

void RouteViewController::recalculating(const RouteProgress&) {
    if (voiceToPMR()) announcer_.speakAtOnce(L("recalculating your route"));
}

// Announces the end of one stretch and asks the user to go on or finish. The branches choose the
// texts and the button's action; speech and alert are then shared.
void RouteViewController::endOfStretchRoute(int stretchIndex) {
    platform::onMain([weak = weak_from_this(), stretchIndex] {
        const auto self = weak.lock();
        if (!self) return;
        const auto route = self->turnByTurn_->progress().route;
        if (!route) return;
        std::string spoken, title, button;
        std::function<void()> action;
        // Stretch indexes start at 0. On a route of three, index 2 gives 3 >= 3 and is the
        // destination, while index 1 gives 2 >= 3 and is an intermediate stop.
        if (stretchIndex + 1 >= static_cast<int>(route->stretchs.size())) {
            spoken = L("You will reach your destination");
            title = L("Finish");
            button = L("OK");
            if (self->neighbours_.map) {
                self->neighbours_.map->setTurnByTurn({});
                // After the engine's drawing of the finishing position, queued right behind this report.
                platform::onMain([map = self->neighbours_.map] { map->endGuidance(); });
            }
            // The alert is presented by this screen and holds the action, so a strong capture
            // would form a cycle. The route counts as finished, with 0 left.
            action = [weak] {
                if (const auto screen = weak.lock()) screen->endRoute(true, 0);
            };
        } else {
            const auto destination = route->destinationOfStretch(static_cast<size_t>(stretchIndex));
            const auto name = destination ? destination->pat_nombre().value_or("") : std::string();
            spoken = L("You have reach ") + name;
            title = name;
            button = L("Continue route");
            // The button lifts the engine's pause so guidance goes on; if the engine has gone by
            // then, it does nothing.
            action = [engine = std::weak_ptr<TurnByTurn>(self->turnByTurn_)] {
                if (const auto e = engine.lock()) e->setPause(false);
            };
        }
        const bool pmr = voiceToPMR();
        const auto where = route->relativeDestinationPos(stretchIndex);
        if (self->soundButton_->isSelected()) self->announcer_.speakAtOnce(pmr ? spoken + where.first : spoken);
        auto handler = [action](CustomAlertAction&) { action(); };
        self->presentAlert(title, pmr ? where.first : std::string(),
                           frameworkImage(pmr ? where.second : "Has-llegado-a-tu-destino-VQ"),
                           {std::make_shared<CustomAlertAction>(button, CustomAlertAction::Style::bordered, handler)});
    });
}

// The decision callback is invoked only on acceptance. "Descartar" carries no handler, so a
// refusal closes the alert without a call to the engine.
void RouteViewController::shorterRouteAvailable(double, std::function<void(bool)> deccisionMake) {
    platform::onMain([weak = weak_from_this(), decide = std::move(deccisionMake)] {
        const auto self = weak.lock();
        if (!self) return;
        self->presentAlert("Ruta más rápida", "Hemos encontrado una ruta alternativa más rápida",
                           frameworkImage("Guiar-VQ"),
                           {std::make_shared<CustomAlertAction>("Cambiar ruta", CustomAlertAction::Style::bordered,
                                                                [decide](CustomAlertAction&) { decide(true); }),
                            std::make_shared<CustomAlertAction>("Descartar", CustomAlertAction::Style::plain)});
    });
}

void RouteViewController::presentAlert(const std::string& title, const std::string& message, ImageRef icon,
                                       std::vector<std::shared_ptr<CustomAlertAction>> actions) {
    auto alert = std::make_shared<CustomAlertViewController>(title, message, std::move(icon));
    for (auto& action : actions) alert->addAction(std::move(action));
    present(alert, true);
}

void RouteViewController::soundOnOff(Button& button) {
    button.setSelected(!button.isSelected());
    if (button.isSelected()) {
        button.setBackgroundColor(Constants::Color::blackCoorBlue);
        button.setAccessibilityValue(L("on"));
    } else {
        button.setBackgroundColor(Color{1, 1, 1, 0.4});
        button.setAccessibilityValue(L("off"));
    }
}

// Tapping a POI toggles its name: the first tap on 7 shows it, a second removes it, a third shows
// it again. A tap on another POI goes to the lookup instead.
void RouteViewController::poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker>, const std::string&) {
    platform::onMain([weak = weak_from_this(), id] {
        const auto self = weak.lock();
        if (!self || !self->neighbours_.map) return;
        if (self->lastPoiIdClicked_ == id) {
            self->neighbours_.map->removePoiName();
            self->lastPoiIdClicked_.reset();
            return;
        }
        if (!self->neighbours_.poiContext) return;
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("idPoi") == id;
        const auto found = self->neighbours_.poiContext->fetch(request);
        if (!found || found->empty()) return;
        const auto& poi = found->front();
        self->neighbours_.map->showPoiName(poi->pat_nombre().value_or(""), poi->lon(), poi->lat());
        // Recorded only after the name has been shown, so a failed lookup leaves the earlier POI
        // as the one a repeated tap removes.
        self->lastPoiIdClicked_ = id;
    });
}

void RouteViewController::endButtonPressed() {
    // The engine hears of a cancellation only while the map still holds it; endOfStretchRoute
    // detaches it when the destination is reached.
    if (neighbours_.map && neighbours_.map->hasTurnByTurn()) turnByTurn_->canceledByUser();
    endRoute(false, lastDistance_);
}

void RouteViewController::endRoute(bool hasFinished, double distance) {
    ended_ = true;
    const auto route = turnByTurn_->progress().route;
    // The survey decides from the engine's current route, and without a route or a survey provider
    // nothing is offered. The answer is kept until the map has been released, so both exits leave
    // the map in the same state.
    const bool offer = route && neighbours_.survey && neighbours_.survey->offerAfter(*route, hasFinished, distance);
    if (neighbours_.map) {
        neighbours_.map->setTurnByTurn({});
        neighbours_.map->endGuidance();
    }
    if (offer) {
        launchSurvey();
    } else {
        routeEnded();
    }
}

// Needs neighbours_.survey to be set, which endRoute has established before calling.
void RouteViewController::launchSurvey() {
    auto survey = neighbours_.survey->makeSurvey(weak_from_this());
    survey->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    present(survey, true);
}

void RouteViewController::surveyClosed() { routeEnded(); }

void RouteViewController::routeEnded() {
    auto* navigation = navigationController();
    if (!navigation) return;
    // The route goes back to the screen that opened this one; alone in its stack the screen has none.
    const auto& stack = navigation->viewControllers();
    const auto opener = opener_.lock();
    // The route is handed back only if the opener is still alive and this screen is on top with
    // another below it.
    if (opener && stack.size() >= 2 && stack.back().get() == this) {
        // Taken from the engine, so the opener receives the route as guidance left it, and before
        // the pop, while this screen is still in the stack.
        if (const auto route = turnByTurn_->progress().route) opener->guidanceEnded(*route);
    }
    navigation->popViewController(false);
}

}  // namespace palvexa
