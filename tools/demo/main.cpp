// The demo host. By default the whole product headless on virtual time (ProductRun.h), its files
// under `--out DIR`, the walk `--seconds` long. `--kit-only` keeps the kit's own run, which writes
// nothing under `--out`: it serves a building from the loopback kit cloud and walks through it with
// the whole kit, as a product starts it, then prints what the kit's delegate received; the building
// is the generated sample building and the walk a simulated raw-sensor walk, followed by the engine
// alone on the same walk. `--recording FILE` plays a recorded sensor stream instead (scored when it
// carries truth lines), `--model DIR --geography FILE` serves an outside model folder in place of
// the sample building, and `--track FILE` writes the kit's track as CSV; each of these implies
// `--kit-only`. `--language` runs the product in one of its languages (default: the preferred one).
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "CommandLine.h"
#include "Common/Constants.h"
#include "DebugTool/OBNConsole.h"
#include "GeographyCheck.h"
#include "KitWalkRun.h"
#include "KitWalkSummary.h"
#include "KitWalkTrack.h"
#include "ModelFolderDataset.h"
#include "ProductRun.h"
#include "Replay.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 300;
// The kit is scored once its engine has had this long after the first indoor location.
constexpr double kSettleSeconds = 20.0;
constexpr const char* kUsage =
    "usage: palvexa-demo [--out DIR] [--seconds N] [--language es|en|eu|gl]\n"
    "       palvexa-demo --kit-only [--out DIR] [--recording FILE] [--model DIR --geography FILE] [--track FILE]\n"
    "The whole product headless on virtual time over the generated sample airport: the map screen, the\n"
    "search, the route preview and guidance along a walk positioned by the kit, printed, drawn to PNG and\n"
    "spoken to WAV under the output folder. --kit-only runs the kit alone on the sample building instead.\n"
    "  --out DIR          where the product run writes its files (default demo-output)\n"
    "  --seconds N        the product run's walk, 10 to 3600 s\n"
    "  --language CODE    the product's language: es, en, eu or gl (default: the preferred language)\n"
    "  --kit-only         the kit's own run on the sample building (writes nothing under --out)\n"
    "  --recording FILE   play a recorded sensor stream (scored when it carries truth lines)\n"
    "  --model DIR        serve an outside model folder in place of the sample building, with\n"
    "  --geography FILE   its building's geography; needs --recording\n"
    "  --track FILE       write the kit's track as CSV\n"
    "  -h, --help         this text\n"
    "example: palvexa-demo --out /tmp/demo --seconds 90\n";

struct Arguments {
    bool kitOnly = false;
    std::optional<std::string> out;
    std::optional<std::string> seconds;
    std::optional<std::string> language;
    std::optional<std::string> recording;
    std::optional<std::string> model;
    std::optional<std::string> geography;
    std::optional<std::string> track;
};

std::optional<std::uint32_t> walkSecondsOf(const std::string& text) {
    std::uint32_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 10 || seconds > 3600) return std::nullopt;
    return seconds;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        if (option == "--kit-only") {
            arguments.kitOnly = true;
            continue;
        }
        std::optional<std::string>* target = option == "--out"         ? &arguments.out
                                             : option == "--seconds"   ? &arguments.seconds
                                             : option == "--language"  ? &arguments.language
                                             : option == "--recording" ? &arguments.recording
                                             : option == "--model"     ? &arguments.model
                                             : option == "--geography" ? &arguments.geography
                                             : option == "--track"     ? &arguments.track
                                                                       : nullptr;
        if (!target || index + 1 >= argc) {
            std::cerr << "palvexa-demo: " << (target ? "missing value for " : "unknown option: ") << option << "\n"
                      << kUsage;
            return std::nullopt;
        }
        *target = argv[++index];
    }
    if (arguments.recording || arguments.model || arguments.geography || arguments.track) arguments.kitOnly = true;
    if (arguments.kitOnly && (arguments.seconds || arguments.language)) {
        std::cerr << "palvexa-demo: --seconds and --language belong to the product run\n" << kUsage;
        return std::nullopt;
    }
    const auto& languages = palvexa::Constants::supportedLanguage();
    if (arguments.language && std::find(languages.begin(), languages.end(), *arguments.language) == languages.end()) {
        std::cerr << "palvexa-demo: --language takes es, en, eu or gl\n" << kUsage;
        return std::nullopt;
    }
    if (arguments.seconds && !walkSecondsOf(*arguments.seconds)) {
        std::cerr << "palvexa-demo: --seconds takes a whole number of seconds from 10 to 3600\n" << kUsage;
        return std::nullopt;
    }
    if (arguments.model.has_value() != arguments.geography.has_value()) {
        std::cerr << "palvexa-demo: --model and --geography go together\n" << kUsage;
        return std::nullopt;
    }
    if (arguments.model && !arguments.recording) {
        std::cerr << "palvexa-demo: an outside model needs a --recording through it\n" << kUsage;
        return std::nullopt;
    }
    return arguments;
}

// The engine names the scratch folder it loads its model from on the standard output; while this
// lives that goes aside, so the account shows no passing paths.
class EngineOutputAside {
public:
    EngineOutputAside() : previous_(std::cout.rdbuf(aside_.rdbuf())) {}
    ~EngineOutputAside() { std::cout.rdbuf(previous_); }
    EngineOutputAside(const EngineOutputAside&) = delete;
    EngineOutputAside& operator=(const EngineOutputAside&) = delete;

private:
    std::ostringstream aside_;
    std::streambuf* previous_;
};

void writeTrack(const std::string& file, const sensorwalk::KitWalkResult& result,
                const std::vector<sensorwalk::TruthLine>& truth) {
    std::ofstream out(file);
    writeKitWalkTrack(out, result, truth);
    out.flush();
    if (!out) throw std::runtime_error("cannot write the track to " + file);
    std::cout << "the kit's track: " << file << "\n";
}

void runKit(const sensorwalk::KitWalkInput& input, const std::string& building,
            const std::optional<std::string>& trackFile) {
    const sensorwalk::KitWalkResult result = [&] {
        const EngineOutputAside aside;
        return sensorwalk::runKitWalk(input);
    }();
    if (trackFile) writeTrack(*trackFile, result, input.truth);
    if (input.truth.empty()) {
        printKitWalkHeard(std::cout, result);
        std::cout << "the recording carries no truth: nothing is scored of the " << indoorLocationCount(result)
                  << " indoor locations heard\n";
        return;
    }
    printKitWalkSummary(std::cout, result, sensorwalk::scoreKitWalk(result, input.truth, building, kSettleSeconds),
                        kSettleSeconds);
}

sensorwalk::RecordedWalk loadRecording(const std::string& file) {
    std::string problem;
    auto recorded = sensorwalk::loadRecordedWalk(file, &problem);
    if (!recorded) throw std::runtime_error(file + ": " + problem);
    return std::move(*recorded);
}

void runRecording(const Arguments& arguments, const SampleBuilding& sample) {
    sensorwalk::RecordedWalk recorded = loadRecording(*arguments.recording);
    sensorwalk::KitWalkInput input;
    std::string building = fixture::kSampleBuildingId;
    if (arguments.model) {
        const fixture::BuildingGeography geography = fixture::readGeography(*arguments.geography);
        if (const auto warning = outlineWarning(*arguments.model, geography)) {
            std::cout << "warning: " << *warning << "\n";
        }
        input.dataset = fixture::makeModelFolderDataset(*arguments.model, geography);
        input.proximityUuid = geography.proximityUuid;
        building = geography.identifier;
    } else {
        input.dataset = fixture::makeSampleBuildingDataset(sample);
        input.proximityUuid = sample.beaconProximityUuid;
    }
    std::cout << "the kit end to end: the recording " << *arguments.recording << " (" << recorded.recording.duration()
              << " s) through building " << building << ", no building named\n";
    if (recorded.warning) std::cout << "warning: " << *recorded.warning << "\n";
    input.truth = std::move(recorded.truth);
    input.playback = sensorwalk::playbackOf(std::move(recorded.recording));
    runKit(input, building, arguments.track);
}

void runSample(const SampleBuilding& building, const std::optional<std::string>& trackFile) {
    std::cout << "\nthe kit end to end: a " << kWalkSeconds
              << " s raw-sensor walk, no building named, the building found by its beacons and its model "
                 "fetched from the loopback cloud\n";
    const sensorwalk::KitWalkInput input = sensorwalk::sampleKitWalkInput(building, kWalkSeconds);
    runKit(input, fixture::kSampleBuildingId, trackFile);

    std::cout << "\nthe engine alone on the same walk: its motion samples through the inertial core, its beacon "
                 "scans and fixes, one set a second, no initial position, replayed through the engine\n";
    const SimulatedWalk walk = sensorwalk::sampleWalkSession(building, kWalkSeconds, RawWalkMotion::inertialCore);
    std::vector<ReplayAnswer> answers;
    const auto replayed = [&] {
        const EngineOutputAside aside;
        return replaySession(building.modelPath, walk.session, nullptr, &answers);
    }();
    printSummary(std::cout, replayed);
    std::cout << "scored as the kit is: ";
    printScore(std::cout, sensorwalk::scoreTrack(sensorwalk::trackOf(answers), input.truth, kSettleSeconds),
               kSettleSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    // Each picture takes surfaces of several megabytes; kept in the heap once freed, the next picture
    // reuses them instead of faulting in fresh zeroed pages (half the run's CPU went there).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) return 2;
    try {
        std::cout << "Palvexa demo host\n";
        OBNConsole::setSink([](const std::string&) {});  // the kit's debug log would drown the summary
        if (!arguments->kitOnly) {
            ProductRunOptions options;
            options.out = arguments->out.value_or("demo-output");
            if (arguments->seconds) options.walkSeconds = *walkSecondsOf(*arguments->seconds);
            options.language = arguments->language;
            return runProduct(std::cout, options);
        }
        if (arguments->model) {
            runRecording(*arguments, SampleBuilding{});
            return 0;
        }
        const TemporarySampleBuilding sample(SampleBuildingOptions::small(), "demo");
        const SampleBuilding& building = sample.building();
        std::cout << "sample building: " << building.floorIds.size() << " floors of " << building.width << " x "
                  << building.height << " m, " << building.beacons.size() << " beacons, "
                  << building.accessPoints.size() << " access points\n";
        if (arguments->recording) {
            runRecording(*arguments, building);
        } else {
            runSample(building, arguments->track);
        }
    } catch (const std::exception& error) {
        std::cerr << "palvexa-demo: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
