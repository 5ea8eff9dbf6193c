/*
 * Shows and speaks turn-by-turn guidance over a borrowed map and reports each step of it to the
 * host. The first appearance ties map and engine together, then the engine starts. Its updates
 * arrive as delegate calls, which copy what they need and hand the work on labels, voice and flags
 * to the main queue. There a step is shown once when it becomes current, while speech is decided
 * anew on each update from the distance left. The end of the last stretch sets a flag that makes
 * tasks still waiting return without effect.
 */
#include "GuidanceScreen.h"

#include <cmath>

#include "Position/MultisourceLocation.h"
#include "Module/DefaultNeighbours.h"
#include "SharedPreRouteMap.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

namespace {

using platform::ui::Rect;

constexpr double kWidth = 390, kHeight = 844, kHeaderHeight = 160, kFooterHeight = 90;
// Beyond this many metres an instruction is announced early; within the second it is said again.
constexpr int kFinalAnnouncementMetres = 14;
constexpr double kPauseAfterUtterance = 0.5;

std::string L(const char* key) { return platform::localized(key); }
std::string L(const char* key, const char* defaultValue) {
    return platform::Localization::shared().localized(key, defaultValue);
}

// Metres to the step's manoeuvre from the matched point: the step's part still ahead, less half of
// the link edges folded into its end.
double metresToManoeuvre(const palvexa::Step& step, const palvexa::PointInRoute& point) {
    // The pending share of the step times its length. With 100 m, a share of 0.3 and 10 m of link
    // edges, 30 m are ahead and the result is 30 - 5 = 25 m; with 8 m ahead, less than the link,
    // it is 0.
    const double ahead = step.distance * step.geometry.percentPending(point.pos, point.geometryIndexBefore);
    return ahead < step.linkDistance ? 0.0 : ahead - 0.5 * step.linkDistance;
}

}  // namespace

// The delegate is set here and not in the constructor because a shared_ptr to the screen exists
// only once construction is over. The constructor is private, so outside callers get a screen that
// already has its delegate set.
std::shared_ptr<GuidanceScreen> GuidanceScreen::make(const palvexa::Route& route, const std::string& icao,
                                                     const std::filesystem::path& wavFile,
                                                     std::function<void(const GuidanceEvent&)> report) {
    std::shared_ptr<GuidanceScreen> screen(new GuidanceScreen(route, icao, wavFile, std::move(report)));
    screen->turnByTurn_->setDelegate(screen);
    return screen;
}

// Members are initialised in the order of their declaration: voice_ must stay declared before
// writingVoice_, whose value comes from a call on it.
GuidanceScreen::GuidanceScreen(const palvexa::Route& route, const std::string& icao,
                               const std::filesystem::path& wavFile, std::function<void(const GuidanceEvent&)> report)
    : turnByTurn_(palvexa::TurnByTurn::make(
          route, std::make_shared<palvexa::RouteCalculator>(icao, palvexa::RouteCalculator::dataManagerSources()),
          palvexa::processLocationService())),
      writingVoice_(voice_.writeTo(wavFile)),
      report_(std::move(report)) {}

GuidanceScreen::~GuidanceScreen() {
    // The map is shared and can outlive this screen, so its link to this route's engine is cut.
    // map_ is null when the view never appeared.
    if (map_) map_->turnByTurn.reset();
}

void GuidanceScreen::loadView() {
    using namespace platform::ui;
    auto root = std::make_shared<View>(Rect{0, 0, kWidth, kHeight});
    root->setBackgroundColor(Color::white());
    instructionLabel_->setFrame({16, 47, kWidth - 32, kHeaderHeight - 47});
    instructionLabel_->setNumberOfLines(3);
    instructionLabel_->setFont(Font::system(20, FontWeight::bold));
    instructionLabel_->setAutoresizingMask(kFlexibleWidth);
    // The map fills what header and footer leave: 844 - 160 - 90 = 594 points high, from y = 160.
    mapContainer_->setFrame({0, kHeaderHeight, kWidth, kHeight - kHeaderHeight - kFooterHeight});
    mapContainer_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    remainingLabel_->setFrame({16, kHeight - kFooterHeight, kWidth - 32, kFooterHeight - 34});
    remainingLabel_->setAutoresizingMask(kFlexibleWidth | kFlexibleTopMargin);
    root->addSubview(instructionLabel_);
    root->addSubview(mapContainer_);
    root->addSubview(remainingLabel_);
    setView(root);
}

void GuidanceScreen::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Borrowing and wiring happen once, on the first appearance, and before the engine starts;
    // start() itself runs on each appearance.
    if (!map_) {
        map_ = borrowSharedMap(*mapContainer_, *mapContainer_);
        map_->startMode(palvexa::MapMode::route, std::nullopt);
        map_->turnByTurn = turnByTurn_;
        turnByTurn_->setMapVController(map_);
    }
    turnByTurn_->start();
}

void GuidanceScreen::updateRouteInfoIn(const palvexa::PointInRoute& point, int number, const palvexa::OutdoorInfo&,
                                       const palvexa::RouteProgress& progress) {
    const auto& route = progress.route;
    // The indices are checked against the route that came with this update; one past its end drops
    // the update.
    if (!route || point.stretchIndex >= static_cast<int>(route->stretchs.size())) return;
    const auto& steps = route->stretchs[point.stretchIndex].steps;
    if (point.stepIndex < 0 || point.stepIndex >= static_cast<int>(steps.size())) return;
    // Step, remaining distance and metres to the manoeuvre are taken now and captured by value,
    // since the closure below may run after the references passed in are gone.
    const palvexa::Step step = steps[point.stepIndex];
    const auto remaining = route->remainingDistanceAndTime(point);
    const int distance = static_cast<int>(std::lround(metresToManoeuvre(step, point)));
    // The weak pointer keeps a waiting task from prolonging the screen's life, and finished_ stops
    // updates that were queued before the arrival from overwriting the final label.
    platform::onMain([weak = weak_from_this(), step, point, number, remaining, distance] {
        const auto self = weak.lock();
        if (!self || self->finished_) return;
        self->remainingLabel_->setText(std::to_string(std::lround(remaining.dist)) + " m, " +
                                       std::to_string(std::lround(remaining.time)) + " s");
        const std::pair<int, int> at{point.stretchIndex, point.stepIndex};
        // The instruction label is set once per stretch and step, so its distance is the one at
        // that moment and does not count down; the remaining distance above refreshes each time.
        if (self->shownStep_ != at) {
            self->shownStep_ = at;
            self->show(step, distance);
        }
        // A hidden instruction has already been shown at this point; it is just not spoken.
        if (step.instruction.hiddenInstruction) return;
        if (std::holds_alternative<palvexa::StepInstruction::FinishAction>(step.instruction.action)) {
            self->instrSaid_ = true;
            // On the finish step an early announcement may come from anything above 15 m instead
            // of 50 m.
            self->saidTwiceDistance_ = 15;
        }
        // Distances of up to 4 m are passed as 0, which makes the final announcement leave out the
        // metres.
        self->instructionToSpeech(step.instruction.actionText(), distance > 4 ? distance : 0, number);
    });
}

void GuidanceScreen::show(const palvexa::Step& step, int distance) {
    const std::string text = step.instruction.actionText();
    const std::string when = distance > 4 ? L("opt_in", "in") + " " + std::to_string(distance) + " m" : L("Now", "Now");
    instructionLabel_->setText(when + "\n" + text);
    report_({GuidanceEvent::Kind::shown, when + ": " + text});
}

// Decides whether this update is spoken. With the 50 m threshold, a step first met at 60 m is
// announced then, is silent at 30 m and is said again at 12 m; one first met at 40 m gets just the
// final announcement.
void GuidanceScreen::instructionToSpeech(const std::string& text, int distance, int number) {
    // Returning before any flag changes means that an announcement held back by a speaking voice
    // is tried again on the next update.
    if (number == -1 || voice_.isSpeaking()) return;
    if (number != currentIndexStepSaid_) {
        // A fall back to the instruction just before the current one is ignored, so a position
        // wavering between two steps does not repeat both.
        if (number == currentIndexStepSaid_ - 1) return;
        currentIndexStepSaid_ = number;
        preInstrSaid_ = false;
        instrSaid_ = false;
    }
    const std::string ahead = L("in") + " " + std::to_string(distance) + " " + L("metres") + ", " + text;
    if (distance > saidTwiceDistance_ && !preInstrSaid_) {
        say(ahead);
        preInstrSaid_ = true;
    } else if (distance <= kFinalAnnouncementMetres && !instrSaid_) {
        say(distance < 1 ? text : ahead);
        instrSaid_ = true;
    }
}

void GuidanceScreen::say(const std::string& text) {
    platform::SpeechUtterance utterance;
    utterance.text = text;
    utterance.postUtteranceDelay = kPauseAfterUtterance;
    voice_.speak(utterance);
    report_({GuidanceEvent::Kind::spoken, text});
}

void GuidanceScreen::recalculating(const palvexa::RouteProgress&) {
    shownStep_.reset();  // the new route's steps are shown afresh
    report_({GuidanceEvent::Kind::recalculated, "the route recalculated from the user's position"});
}

void GuidanceScreen::endOfStretchRoute(int stretchIndex) {
    platform::onMain([weak = weak_from_this(), stretchIndex] {
        const auto self = weak.lock();
        if (!self || self->finished_) return;
        const auto route = self->turnByTurn_->progress().route;
        // With three stretches, index 1 gives 2 >= 3, false, and guidance goes on; index 2 is the
        // last. Without a route the end counts as the last one.
        const bool last = !route || stretchIndex + 1 >= static_cast<int>(route->stretchs.size());
        // Cuts off whatever is still being said, so the arrival message does not wait behind an
        // outdated instruction.
        self->voice_.stopSpeaking();
        if (!last) {
            const auto place =
                stretchIndex < static_cast<int>(route->pois.size()) ? route->pois[stretchIndex] : nullptr;
            self->say(L("You have reach ") + (place ? place->pat_nombre().value_or("") : std::string()));
            self->turnByTurn_->setPause(false);
            return;
        }
        self->say(L("You will reach your destination"));
        self->finish();
    });
}

void GuidanceScreen::finish() {
    // Set before the rest so that main-queue tasks run later see guidance as over.
    finished_ = true;
    if (map_) map_->turnByTurn.reset();
    instructionLabel_->setText(L("Finish"));
    report_({GuidanceEvent::Kind::arrived, L("Finish")});
}
