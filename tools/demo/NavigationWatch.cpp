/*
 * Turns the state of the navigation screen into a list of events for the host, by polling. Each
 * poll compares the screen's label, the voice's log and the presented alert with what earlier
 * polls recorded, and returns what is new. The voice is handed over on construction and withdrawn
 * on destruction, so the watch must exist before a navigation screen asks for its voice.
 */
#include "NavigationWatch.h"

#include "ProcessScreens.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertAction.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/Route/SynthesizerMaker.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace {

palvexa::RouteViewController* navigationScreen(MapScreenHost& host) {
    return dynamic_cast<palvexa::RouteViewController*>(host.navigation().topViewController());
}

// Presented over the navigation screen, as the window's top controller.
palvexa::CustomAlertViewController* presentedAlert(MapScreenHost& host) {
    // Without a navigation screen on top of the host's stack the window is not examined, so alerts
    // over other screens are ignored.
    return navigationScreen(host) ? dynamic_cast<palvexa::CustomAlertViewController*>(host.window().topViewController())
                                  : nullptr;
}

}  // namespace

// The walk's one voice, made at the first utterance of any navigation screen.
class NavigationWatch::Voice final : public palvexa::SynthesizerMaker {
public:
    explicit Voice(std::filesystem::path wavFile) : wavFile_(std::move(wavFile)) {}
    std::shared_ptr<platform::SpeechSynthesizer> makeSynthesizer() override {
        // Later calls get the same synthesizer, so the file is opened for writing once and one log
        // holds the utterances of all screens.
        if (!synthesizer) {
            synthesizer = std::make_shared<platform::SpeechSynthesizer>();
            writing = synthesizer->writeTo(wavFile_);
        }
        return synthesizer;
    }

    std::shared_ptr<platform::SpeechSynthesizer> synthesizer;
    bool writing = false;

private:
    std::filesystem::path wavFile_;
};

NavigationWatch::NavigationWatch(std::filesystem::path wavFile) : voice_(std::make_shared<Voice>(std::move(wavFile))) {
    palvexa::connectNavigationVoice(voice_);
}

NavigationWatch::~NavigationWatch() { palvexa::connectNavigationVoice(nullptr); }

bool NavigationWatch::speaking() const { return voice_->synthesizer && voice_->synthesizer->isSpeaking(); }

bool NavigationWatch::wroteVoice() const {
    // A voice that was made but said nothing, or whose file could not be started, does not count.
    return voice_->synthesizer && voice_->writing && !voice_->synthesizer->log().empty();
}

std::vector<NavigationWatch::Event> NavigationWatch::poll(MapScreenHost& host) {
    std::vector<Event> events;
    // The screen is read on the main queue, and the closure fills a local list by reference, so it
    // has to finish before poll returns.
    runOnMain([&] {
        if (auto* screen = navigationScreen(host)) {
            const std::string& instruction = screen->instrLabel().text();
            // An empty label is skipped and leaves shown_ as it was, so the same instruction
            // coming back after a blank is not reported twice.
            if (instruction != shown_ && !instruction.empty()) {
                shown_ = instruction;
                const std::string& when = screen->whenInstLabel().text();
                events.push_back({Event::Kind::shown, when.empty() ? instruction : when + ": " + instruction});
            }
        }
        if (voice_->synthesizer) {
            const auto log = voice_->synthesizer->log();
            // heard_ is the number of log entries already reported: at 3 with a log of 5, entries
            // 3 and 4 are added.
            for (; heard_ < log.size(); ++heard_)
                events.push_back({Event::Kind::spoken, log[heard_].text, log[heard_].language});
        }
        // The address serves just for comparison, so an alert that stays up over several polls is
        // reported once.
        if (auto* alert = presentedAlert(host); alert && alert != alertSeen_) {
            alertSeen_ = alert;
            events.push_back({Event::Kind::alert, alert->titleText().text()});
        }
    });
    return events;
}

bool NavigationWatch::acknowledgeAlert(MapScreenHost& host) {
    bool tapped = false;
    runOnMain([&] {
        auto* alert = presentedAlert(host);
        if (!alert) return;
        // Layout comes first so that the button has its frame when the tap is simulated.
        alert->view()->layoutIfNeeded();
        for (const auto& element : alert->stack().arrangedSubviews()) {
            if (auto* button = dynamic_cast<palvexa::CustomAlertAction*>(element.get())) {
                tapped = platform::ui::SimulatedUser::tap(*button);
                // Ends the search at the first button; the result is whether that tap took effect.
                return;
            }
        }
    });
    return tapped;
}
