#include "ProductRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "DebugTool/OBNConsole.h"
#include "DemoWindow.h"
#include "FixtureServer.h"
#include "KitWalkRun.h"
#include "Model/Route/PointToVisit.h"
#include "Model/RouteModel/PMROption.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "NavigationWatch.h"
#include "NetworkRest/OBNServices.h"
#include "Position/MultisourceLocation.h"
#include "RawSensorWalk.h"
#include "ReadApiFixtureServer.h"
#include "RouteGuidance.h"
#include "RouteWalk.h"
#include "SampleAirport.h"
#include "SampleBuildingDataset.h"
#include "SensorWalkFeeds.h"
#include "SettledTime.h"
#include "TravellerScreens.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Value.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/LocationTypes.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/testing/ScratchFolder.h"

namespace {

using palvexa::IndoorModule;

// Virtual time stands still while the map loads or the last words are spoken, for at most this long
// in real time.
constexpr double kNetworkWaitSeconds = 15.0;
constexpr double kStepSeconds = 0.1;
// After the catalogue's version date, in the afternoon, when the sample geofences are open.
constexpr double kStartSecondsSince1970 = 1'797'000'000.0;
constexpr const char* kIcao = "TEST";
constexpr const char* kEngineOutputFile = "engine-output.txt";
constexpr const char* kGuidanceFile = "guidance.wav";
// Each utterance of guidance.wav with the language of the voice that said it.
constexpr const char* kUtteranceLogFile = "guidance-utterances.txt";
// The traveller stands at the entrance this long while the kit finds the building.
constexpr std::uint32_t kEntranceWaitSeconds = 15;
// The user's position this close to the gate, on its level, is an arrival.
constexpr double kArrivalMetres = 10.0;

// The host's start: the kit's credentials reach the module's location service the way a host's
// settings hand them over, from the environment.
void handKitCredentials(const fixture::FixtureServer& kitCloud) {
    ::setenv("PALVEXA_KIT_API_KEY", kitCloud.account().apiKey.c_str(), 1);
    ::setenv("PALVEXA_KIT_EMAIL", kitCloud.account().email.c_str(), 1);
    OBNServices::setDashboardURL(kitCloud.baseUrl());
}

// The service's position is scored from this long after its first indoor position, as the kit's run is.
constexpr double kSettleSeconds = 20.0;

struct WalkOutcome {
    std::size_t dictionaryLines = 0;
    std::map<std::int64_t, std::size_t> indoorSecondsByLevel;  // the airport's level ids
    std::vector<double> errors;                                // metres, once settled
};

double metresBetween(double latitudeA, double longitudeA, double latitudeB, double longitudeB) {
    platform::Location a, b;
    a.coordinate = {latitudeA, longitudeA};
    b.coordinate = {latitudeB, longitudeB};
    return a.distanceFrom(b);
}

// Metres to the centimetre: "1.95".
std::string centimetres(double metres) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << metres;
    return text.str();
}

// How far the service's indoor position is from where the walker was at that walk second.
double errorOf(const palvexa::InLocation& position, const RawSensorWalk& walk, const SampleBuilding& building,
               double walkSecond) {
    const auto second = std::min(static_cast<std::size_t>(walkSecond), walk.seconds.size() - 1);
    const auto& pose = walk.seconds[second].pose;
    const GeoPoint truth = geographicOf(building, pose.x, pose.y);
    return metresBetween(truth.latitude, truth.longitude, position.lat, position.lon);
}

// Seconds between pictures of the map during the walk.
constexpr int kPictureEverySeconds = 20;

// What the run saw of guidance.
struct GuidanceOutcome {
    std::optional<palvexa::Route> route;
    bool throughLift = false;
    bool started = false;
    std::size_t shown = 0;
    std::size_t spoken = 0;
    std::set<std::string> voiceLanguages;
    bool finished = false;
    bool left = false;  // the traveller went on from the arrival
};

std::string stepPictureName(std::size_t step) {
    return std::string("step-") + (step < 10 ? "0" : "") + std::to_string(step);
}

std::string walkPictureName(int second) {
    std::string digits = std::to_string(second);
    return "walk-" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits + "s";
}

// The account of each second of the walk, printed on the main queue at every whole second of virtual
// time since the walk's start, whatever lets that time pass (the walk's own steps or the traveller's
// taps on the screens), so the lines come once a second and in order.
struct WalkReport {
    std::ostream& out;
    sensorwalk::WalkPlayback& walk;
    const RawSensorWalk& truth;
    const SampleBuilding& building;
    MapScreenHost& screen;
    WindowPictures& pictures;
    std::shared_ptr<palvexa::MultisourceLocation> service;
    WalkOutcome outcome{};
    std::optional<double> firstIndoorAt{};
    bool stopped = false;

    void second(int at) {
        const auto dictionary = IndoorModule::shared().getUserPosition();
        const auto position = service ? service->userPosition() : std::nullopt;
        if (at % kPictureEverySeconds == 0) pictures.writeWithMap(screen, walkPictureName(at));
        out << "t=" << at << " s host position "
            << (dictionary ? platform::Value(*dictionary).toJson().dump() : std::string("none")) << ", user position "
            << (position ? position->toJson().dump() : std::string("none")) << "\n";
        ++outcome.dictionaryLines;
        if (!position || !position->isIndoor || !position->floorLevel) return;
        ++outcome.indoorSecondsByLevel[*position->floorLevel];
        if (!firstIndoorAt) {
            firstIndoorAt = at;
        } else if (at >= *firstIndoorAt + kSettleSeconds) {
            outcome.errors.push_back(errorOf(*position, truth, building, at));
        }
    }
};

// Reports second `at` and every later one while the report runs; the report outlives the queued task.
void reportEverySecond(const std::shared_ptr<WalkReport>& report, int at) {
    platform::onMainAfter(1.0, [report, at] {
        if (report->stopped) return;
        report->second(at);
        reportEverySecond(report, at + 1);
    });
}

WalkOutcome walkThrough(std::ostream& out, platform::ManualExecutor& executor, sensorwalk::WalkPlayback& walk,
                        const RawSensorWalk& truth, const SampleBuilding& building, MapScreenHost& screen,
                        WindowPictures& pictures, const std::function<void()>& onceIndoors,
                        const std::function<void()>& afterStep) {
    auto report = std::make_shared<WalkReport>(
        WalkReport{out, walk, truth, building, screen, pictures, palvexa::processLocationService()});
    walk.start();
    reportEverySecond(report, 1);
    bool chosen = false;
    while (walk.elapsed() < walk.duration()) {
        advanceSettled(executor, kStepSeconds);
        afterStep();
        // The traveller's taps let time pass, during which the seconds go on being reported.
        if (report->firstIndoorAt && !chosen) {
            chosen = true;
            onceIndoors();
        }
    }
    report->stopped = true;
    walk.stop();
    return std::move(report->outcome);
}

// The engine writes the model folders it loads to the standard output, in the middle of the
// report's lines; while this lives, that output goes to a file of the run.
class StandardOutputToFile {
public:
    explicit StandardOutputToFile(const std::filesystem::path& file)
        : path_(file), file_(file), previous_(std::cout.rdbuf(file_.rdbuf())) {}
    // The engine writes no line end after its last words; the file ends its last line.
    ~StandardOutputToFile() {
        std::cout.rdbuf(previous_);
        file_.close();
        std::ifstream written(path_, std::ios::binary | std::ios::ate);
        if (!written || written.tellg() <= 0) return;
        written.seekg(-1, std::ios::end);
        if (written.get() != '\n') std::ofstream(path_, std::ios::app) << '\n';
    }
    StandardOutputToFile(const StandardOutputToFile&) = delete;
    StandardOutputToFile& operator=(const StandardOutputToFile&) = delete;

private:
    std::filesystem::path path_;
    std::ofstream file_;
    std::streambuf* previous_;
};

// The demo's story, told step by step: the sample airport served, the module started, the map
// screen drawn, the walk planned, then walked while the traveller turns on lifts only, finds the
// gate and follows guidance, and the summary. Members stand in the order the story needs them and
// go in reverse.
class ProductRun {
public:
    ProductRun(std::ostream& out, const ProductRunOptions& options)
        : out_(out), options_(options), pictures_(options.out), engineOutput_(options.out / kEngineOutputFile) {
        // PALVEXA_DEMO_CONSOLE=1 shows the product's and the kit's console on the error stream.
        const auto console = [](const std::string& line) {
            if (std::getenv("PALVEXA_DEMO_CONSOLE")) std::cerr << line << "\n";
        };
        palvexa::Console::setSink(console);
        OBNConsole::setSink(console);
    }

    // Returns the process's exit status.
    int tell() {
        serveTheSampleAirport();
        startTheModule();
        if (!drawTheAirportsMap() || !planTheWalk()) return 1;
        walkWithGuidance();
        const bool arrived = summarize();
        readApi_->stop();
        kitCloud_->stop();
        return outcome_.indoorSecondsByLevel.empty() || !guidance_.finished || !arrived ? 1 : 0;
    }

private:
    // 1. The sample airport and its first terminal, served on loopback.
    void serveTheSampleAirport() {
        airport_.emplace(
            writeSampleAirport((appFiles_.path() / "sample-airport").string(), SampleAirportOptions::standard()));
        readapi::ReadApiFixtureServer::Options readApiOptions;
        readApiOptions.dataset = readapi::ReadApiDataset::fromFolders({airport_->folder});
        readApi_.emplace(std::move(readApiOptions));
        readApi_->start();
        palvexa::ReadApiSettings settings;
        settings.development = {readApi_->baseUrl(), "read-api-fixture-secret"};
        palvexa::ReadApiSettings::use(settings);
        fixture::FixtureServer::Options cloudOptions;
        cloudOptions.dataset = fixture::makeSampleBuildingDataset(airport_->terminal);
        kitCloud_.emplace(std::move(cloudOptions));
        kitCloud_->start();
        handKitCredentials(*kitCloud_);
        out_ << "1. the sample airport " << airport_->icao << " (" << airport_->buildings.size() << " buildings, "
             << airport_->poiIds.size() << " POIs) served by the loopback read API, its terminal T1 (kit building "
             << airport_->kitBuildingId << ", " << airport_->terminal.floorIds.size()
             << " floors) by the loopback kit cloud\n";
    }

    // 2. The process's module with its default neighbours, started as a host starts it, on virtual time.
    void startTheModule() {
        executor_.emplace();
        executor_->clock().setSecondsSince1970(kStartSecondsSince1970);
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::LocationHardware::shared().reset();
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        platform::MotionHardware::shared().reset();
        platform::BluetoothHardware::shared().reset();
        auto& module = IndoorModule::shared();
        // The host starts the module while launching, then the app comes to the foreground, where the
        // location service starts the kit.
        runOnMain([&] {
            platform::Application::shared().setState(platform::Application::State::Background);
            module.start(true);
            platform::Application::shared().setState(platform::Application::State::Active);
        });
        out_ << "2. IndoorModule::shared() started with the kit's location manager as its location source\n";
    }

    // 3. The map screen, with the process's own cards and screens around it, pushed in a window; it
    // downloads the airport, opens it and draws it. The navigation screen's voice goes into guidance.wav.
    bool drawTheAirportsMap() {
        navigation_.emplace(options_.out / kGuidanceFile);
        utteranceLog_.emplace(options_.out / kUtteranceLogFile);
        screen_.emplace();
        runOnMain([&] { screen_->push(kIcao); });
        if (!executor_->runUntil([&] { return screen_->mapLoaded(); }, kNetworkWaitSeconds)) {
            out_ << "the airport " << kIcao << " could not be downloaded\n";
            return false;
        }
        // Counted once the answers the loading led to are in, not while some are on the way.
        advanceSettled(*executor_, 1.0);
        out_ << "3. IndoorMapViewController pushed in a window, loadAirport(icao: \"" << kIcao << "\"): downloaded ("
             << readApi_->requests().size()
             << " read-API requests), opened and drawn: " << pictures_.writeWithMap(*screen_, "airport-drawn").string()
             << "\n";
        return true;
    }

    // The traveller's walk through T1, positioned by the kit through the real engine, follows the
    // lifts-only route from the entrance to a gate on another floor.
    bool planTheWalk() {
        const palvexa::InLocation entrance = walkStartInAirport(*airport_);
        gate_ = gateAwayFrom(entrance);
        const auto planned =
            gate_ ? routeBetween(kIcao, entrance, gate_, palvexa::PMROption::allowElevators, *executor_) : std::nullopt;
        if (!planned) {
            out_ << "no lifts-only route from T1's entrance to a gate\n";
            return false;
        }
        place_ = palvexa::pointToVisit(gate_);
        RawWalkOptions walkOptions;
        walkOptions.seconds = options_.walkSeconds;
        walkOptions.legs = legsAlong(*planned, *airport_, kEntranceWaitSeconds);
        walk_ = std::make_shared<const RawSensorWalk>(simulateRawSensorWalk(airport_->terminal, walkOptions));
        // The product names no beacon filter: the terminal's beacons answer to the kit's own UUID.
        playback_ = sensorwalk::playbackOf(walk_, sensorwalk::kSampleBeaconProximityUuid);
        out_ << "the walk: " << walkOptions.legs.size() << " legs along the lifts-only route from T1's entrance to "
             << place_->pat_nombre().value_or("the gate") << " (level " << place_->level() << "), after "
             << kEntranceWaitSeconds << " s at the entrance, " << options_.walkSeconds
             << " s in all; the host's position dictionary and the user's position once a second:\n";
        return true;
    }

    // The walk, with the traveller's taps once indoors and guidance reported after each step; the
    // last words are spoken to their end.
    void walkWithGuidance() {
        outcome_ = walkThrough(
            out_, *executor_, *playback_, *walk_, airport_->terminal, *screen_, pictures_,
            [this] { chooseTheGateAndStartGuidance(); }, [this] { reportGuidance(); });
        executor_->runUntil([&] { return !navigation_->speaking(); }, kNetworkWaitSeconds);
        reportGuidance();
        settle(*executor_);
    }

    // 4. to 8. Once positioned indoors, the traveller chooses lifts only, finds the gate, opens the
    // route preview from its card and starts guidance.
    void chooseTheGateAndStartGuidance() {
        auto& screen = *screen_;
        auto& executor = *executor_;
        const auto user = palvexa::processLocationService()->userPosition();
        if (!chooseLiftsOnly(out_, screen, pictures_, executor) || !user) return;
        if (!searchGate(out_, screen, pictures_, executor, gate_)) return;
        const auto preview = openRoutePreview(out_, screen, pictures_, executor);
        if (!preview) return;
        guidance_.route = preview->route;
        guidance_.throughLift = printInstructions(out_, *preview->route);
        guidance_.started = startGuidance(out_, screen, pictures_, executor, *preview);
    }

    // 9. Along the walk, each instruction as the navigation screen shows it, with a picture, each text
    // it speaks, and its alerts, whose button the traveller taps.
    void reportGuidance() {
        auto& screen = *screen_;
        for (const auto& event : navigation_->poll(screen)) {
            switch (event.kind) {
                case NavigationWatch::Event::Kind::shown:
                    ++guidance_.shown;
                    out_ << "   shown: " << event.text << ": "
                         << pictures_.writeWithMap(screen, stepPictureName(guidance_.shown)).string() << "\n";
                    break;
                case NavigationWatch::Event::Kind::spoken:
                    ++guidance_.spoken;
                    guidance_.voiceLanguages.insert(event.language);
                    out_ << "   spoken: " << event.text << "\n";
                    *utteranceLog_ << event.language << ": " << event.text << "\n";
                    break;
                case NavigationWatch::Event::Kind::alert: {
                    const bool finish = event.text == platform::localized("Finish");
                    guidance_.finished |= finish;
                    const auto picture = pictures_.writeWithMap(screen, finish ? "route-finished" : "alert");
                    out_ << "   the navigation screen's alert \"" << event.text << "\": " << picture.string()
                         << (navigation_->acknowledgeAlert(screen) ? ", its button tapped" : "") << "\n";
                    // The traveller deals with what follows the arrival at once, as the walk goes on.
                    if (finish && !guidance_.left) {
                        guidance_.left = true;
                        leaveGuidance(out_, screen, pictures_, *executor_);
                    }
                    break;
                }
            }
        }
    }

    // The summary: seconds on each level, the kit's median error, the route and guidance, the
    // arrival at the gate and the files written. Answers whether the traveller arrived.
    bool summarize() {
        out_ << "summary: " << outcome_.dictionaryLines
             << " position dictionary lines; the location service was indoors";
        for (const auto& [level, seconds] : outcome_.indoorSecondsByLevel) {
            out_ << ", " << seconds << " s on level " << level;
        }
        out_ << "\n";
        if (outcome_.errors.empty()) {
            out_ << "the kit's median error: nothing scored\n";
        } else {
            std::ranges::sort(outcome_.errors);
            out_ << "the kit's median error: " << centimetres(outcome_.errors[outcome_.errors.size() / 2]) << " m over "
                 << outcome_.errors.size() << " s, from " << kSettleSeconds << " s after the first indoor position\n";
        }
        if (guidance_.route) {
            out_ << "the route: " << guidance_.route->timeText(false) << ", " << guidance_.route->distanteText()
                 << (guidance_.throughLift ? ", through a lift" : "") << "; guidance "
                 << (guidance_.started ? "started" : "not started") << ", " << guidance_.shown
                 << " instructions shown, " << guidance_.spoken << " spoken, the route "
                 << (guidance_.finished ? "finished" : "not finished") << "\n";
            for (const auto& language : guidance_.voiceLanguages) out_ << "the voice spoke in: " << language << "\n";
        } else {
            out_ << "the route: none computed\n";
        }
        const auto last = palvexa::processLocationService()->userPosition();
        const bool arrived = last && last->floorLevel == place_->level() &&
                             metresBetween(last->lat, last->lon, place_->lat(), place_->lon()) <= kArrivalMetres;
        out_ << "arrival at the gate: " << (arrived ? "yes" : "no") << "\n";
        out_ << "files written: " << (options_.out / kEngineOutputFile).string() << " (what the engine printed)";
        if (navigation_->wroteVoice()) {
            out_ << ", " << (options_.out / kUtteranceLogFile).string() << " (what it said, in which language), "
                 << (options_.out / kGuidanceFile).string() << " (the voice)";
        }
        for (const auto& picture : pictures_.written()) out_ << ", " << picture.filename().string();
        out_ << " (the window, and the map alone in the -map pictures; " << pictures_.written().size()
             << " pictures)\n";
        return arrived;
    }

    std::ostream& out_;
    const ProductRunOptions& options_;
    WindowPictures pictures_;
    const StandardOutputToFile engineOutput_;
    platform::testing::ScratchFolder appFiles_;  // the app's own files for this run
    std::optional<SampleAirport> airport_;
    std::optional<readapi::ReadApiFixtureServer> readApi_;
    std::optional<fixture::FixtureServer> kitCloud_;
    std::optional<platform::ManualExecutor> executor_;
    std::optional<NavigationWatch> navigation_;
    std::optional<std::ofstream> utteranceLog_;
    std::optional<MapScreenHost> screen_;
    std::shared_ptr<palvexa::_Poi> gate_;
    std::shared_ptr<const palvexa::PointToVisit> place_;
    std::shared_ptr<const RawSensorWalk> walk_;
    std::shared_ptr<sensorwalk::WalkPlayback> playback_;
    GuidanceOutcome guidance_;
    WalkOutcome outcome_;
};

}  // namespace

int runProduct(std::ostream& report, const ProductRunOptions& options) {
    std::filesystem::create_directories(options.out);
    std::ostream out(report.rdbuf());
    if (options.language) platform::setPreferredLanguages({*options.language});
    out << "the traveller's language: " << platform::Localization::shared().languageInUse() << "\n";
    ProductRun run(out, options);
    return run.tell();
}
