#pragma once
// The demo's navigation screen until the product has its own: it borrows the shared map in route
// mode, makes the turn-by-turn engine for the route and is the engine's delegate, so the user's
// positions reach the engine through the map. Each update shows the current instruction and speaks
// it by the navigation screen's rules: an early announcement ("in 60 metres, ...") beyond 50 m, the
// final one within 14 m, each once per instruction, nothing while the voice speaks and nothing for
// the first update; the end of the route says "You will reach your destination" and stops guidance.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Model/Route/Route.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

// What guidance tells the host, on the main queue.
struct GuidanceEvent {
    enum class Kind { shown, spoken, recalculated, arrived };
    Kind kind;
    std::string text;
};

class GuidanceScreen : public platform::ui::ViewController,
                       public palvexa::TurnByTurnDelegate,
                       public std::enable_shared_from_this<GuidanceScreen> {
public:
    // The voice is written into `wavFile`; `report` hears every event.
    static std::shared_ptr<GuidanceScreen> make(const palvexa::Route& route, const std::string& icao,
                                                const std::filesystem::path& wavFile,
                                                std::function<void(const GuidanceEvent&)> report);
    ~GuidanceScreen() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // TurnByTurnDelegate
    void updateRouteInfoIn(const palvexa::PointInRoute& point, int speetchNumber, const palvexa::OutdoorInfo& info,
                           const palvexa::RouteProgress& progress) override;
    void showOutdoorMode(bool) override {}
    void recalculating(const palvexa::RouteProgress& progress) override;
    void endOfStretchRoute(int stretchIndex) override;
    // The demo's traveller keeps the route they have.
    void shorterRouteAvailable(double, std::function<void(bool)>) override {}

    const platform::SpeechSynthesizer& voice() const { return voice_; }
    bool writingVoice() const { return writingVoice_; }

private:
    GuidanceScreen(const palvexa::Route& route, const std::string& icao, const std::filesystem::path& wavFile,
                   std::function<void(const GuidanceEvent&)> report);
    void show(const palvexa::Step& step, int distance);
    void instructionToSpeech(const std::string& text, int distance, int number);
    void say(const std::string& text);
    void finish();

    std::shared_ptr<palvexa::TurnByTurn> turnByTurn_;
    std::shared_ptr<palvexa::MainMapVController> map_;
    platform::SpeechSynthesizer voice_;
    bool writingVoice_ = false;
    std::function<void(const GuidanceEvent&)> report_;
    std::shared_ptr<platform::ui::Label> instructionLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> remainingLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::View> mapContainer_ = std::make_shared<platform::ui::View>();
    std::optional<std::pair<int, int>> shownStep_;  // stretch and step
    int currentIndexStepSaid_ = -2;
    bool preInstrSaid_ = false;
    bool instrSaid_ = false;
    int saidTwiceDistance_ = 50;
    bool finished_ = false;
};
