// Writes a simulated walk through a sample building: as a positioning session file, or with
// --raw-sensors as a sensor recording of the device's raw readings (optionally with truth lines).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "ModelFolderDataset.h"
#include "SampleBuildingDataset.h"
#include "SensorWalkFeeds.h"
#include "SensorWalkRecording.h"
#include "WalkSimulator.h"

namespace {

constexpr const char* kUsage =
    "usage: walk-simulator <model folder> <session file> [--scenario NAME] [--seed N]\n"
    "       walk-simulator <model folder> <recording file> --raw-sensors [--truth] [--seconds N] [--seed N]\n"
    "                      [--lead-in N] [--noisy-radio] [--geography FILE]\n"
    "Writes a seeded simulated walk through the sample building: as a positioning session file, or as a\n"
    "recording of the device's raw sensor readings. The model folder is (re)generated with the sample\n"
    "building's default options.\n"
    "  --scenario NAME   clean, noisy-radio, no-init or long (default clean)\n"
    "  --raw-sensors     a raw-sensor recording instead of a session\n"
    "  --truth           the recording carries truth lines\n"
    "  --seconds N       the raw walk's length\n"
    "  --seed N          the walk's seed\n"
    "  --lead-in N       the raw walk starts N s outside the west wall on the ground floor, walking in\n"
    "  --noisy-radio     the raw walk's beacons as the noisy-radio scenario hears them\n"
    "  --geography FILE  also writes the building's geography, for `fixture-server --serve-model`\n"
    "  -h, --help        this text\n"
    "example: walk-simulator /tmp/model /tmp/walk.jsonl --raw-sensors --truth --seconds 90\n";

// The parsed command line. The optional fields stay empty when their option is absent, which lets
// the walk's own default stand, whereas a given 0 still counts as a value.
struct Arguments {
    std::string modelFolder;
    std::string output;
    std::string scenario = "clean";
    std::optional<std::uint64_t> seed;
    bool rawSensors = false;
    bool truth = false;
    std::optional<std::uint32_t> seconds;
    std::uint32_t leadIn = 0;
    bool noisyRadio = false;
    std::string geography;
};

// Turns the command line into Arguments, or returns nothing once command_line::refuse has been
// called with the reason, so the caller has only to exit. The two positional arguments must come
// first; options may follow in any order, and a repeated option with a value keeps the last one.
std::optional<Arguments> parse(int argc, char** argv) {
    // Runs before the count check, so `walk-simulator --truth` is refused for the unknown option
    // `--truth` and not for a missing output file.
    for (int i = 1; i < 3 && i < argc; ++i) {
        // A file name that starts with '-' is almost surely a mistyped option, not a place to write.
        if (argv[i][0] == '-') {
            command_line::refuse("walk-simulator", std::string("unknown option: ") + argv[i], kUsage);
            return std::nullopt;
        }
    }
    if (argc < 3) {
        command_line::refuse("walk-simulator", "a model folder and an output file expected", kUsage);
        return std::nullopt;
    }
    Arguments arguments;
    arguments.modelFolder = argv[1];
    arguments.output = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that needs a value matches only when another argument follows. A trailing
        // `--seed` therefore falls through to the last branch and is refused as unknown.
        const bool hasValue = i + 1 < argc;
        if (option == "--raw-sensors") {
            arguments.rawSensors = true;
        } else if (option == "--truth") {
            arguments.truth = true;
        } else if (option == "--noisy-radio") {
            arguments.noisyRadio = true;
        } else if (option == "--lead-in" && hasValue) {
            arguments.leadIn = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (option == "--scenario" && hasValue) {
            arguments.scenario = argv[++i];
        } else if (option == "--seed" && hasValue) {
            arguments.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (option == "--seconds" && hasValue) {
            arguments.seconds = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (option == "--geography" && hasValue) {
            arguments.geography = argv[++i];
        } else {
            command_line::refuse("walk-simulator", "unknown option: " + option, kUsage);
            return std::nullopt;
        }
    }
    // Checked after the loop so that `--lead-in 5 --raw-sensors` is accepted just as the reverse
    // order is. A lead-in of 0 equals the default and passes even without --raw-sensors.
    if (!arguments.rawSensors && (arguments.leadIn > 0 || arguments.noisyRadio)) {
        command_line::refuse("walk-simulator", "--lead-in and --noisy-radio shape a --raw-sensors walk", kUsage);
        return std::nullopt;
    }
    return arguments;
}

// Simulates the device's raw readings and writes them as a recording. Options that were not given
// leave the RawWalkOptions defaults in place, and the scenario name plays no part here.
void writeRawWalk(const SampleBuilding& building, const Arguments& arguments) {
    RawWalkOptions options;
    if (arguments.seed) options.seed = *arguments.seed;
    if (arguments.seconds) options.seconds = *arguments.seconds;
    options.outdoorLeadInSeconds = arguments.leadIn;
    // Borrows just the beacon noise and drop rate from the named scenario. Its seed and other
    // settings are not taken over, so the raw walk keeps its own seed and length.
    if (arguments.noisyRadio) {
        const WalkScenario noisy = WalkScenario::named("noisy-radio");
        options.bleNoise = noisy.bleNoise;
        options.dropRate = noisy.dropRate;
    }
    const RawSensorWalk walk = simulateRawSensorWalk(building, options);
    std::ofstream out(arguments.output);
    sensorwalk::writeSensorRecording(out, walk, sensorwalk::kSampleBeaconProximityUuid, arguments.truth);
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!out) throw std::runtime_error("cannot write " + arguments.output);
    std::cout << "wrote a raw-sensor walk of " << walk.seconds.size() << " seconds"
              << (arguments.truth ? " with truth" : "") << " to " << arguments.output << "\n";
}

// Simulates a named scenario and writes its envelopes as a session file. The walk's truth is not
// saved; its size only supplies the number of seconds in the printed line.
void writeSessionWalk(const SampleBuilding& building, const Arguments& arguments) {
    WalkScenario scenario = WalkScenario::named(arguments.scenario);
    // Applied after the lookup, because the named scenario brings a seed of its own that would
    // otherwise replace the given one.
    if (arguments.seed) scenario.seed = *arguments.seed;
    const SimulatedWalk walk = simulateWalk(building, scenario);
    writeSessionFile(arguments.output, walk.session);
    std::cout << "wrote the " << scenario.name << " walk: " << walk.session.size() << " envelopes, "
              << walk.truth.size() << " seconds, to " << arguments.output << "\n";
}

}  // namespace

// Parses the arguments, regenerates the building, writes one kind of walk and then, if asked, the
// geography. Refused arguments end with kExitUsage, an exception during the work with 1.
int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    const auto arguments = parse(argc, argv);
    if (!arguments) return command_line::kExitUsage;
    try {
        // The model folder is written on each run, before the walk, and the returned building
        // feeds both the walk and the geography. All the outputs of a run therefore describe the
        // same building.
        const SampleBuilding building = writeSampleBuilding(arguments->modelFolder, SampleBuildingOptions::small());
        if (arguments->rawSensors) {
            writeRawWalk(building, *arguments);
        } else {
            writeSessionWalk(building, *arguments);
        }
        // Uses the same beacon UUID as the raw recording, so the beacons in both files can be
        // matched. As this step comes last, a failure here gives status 1 although the model
        // folder and the walk have already been written.
        if (!arguments->geography.empty()) {
            fixture::writeGeography(arguments->geography, fixture::geographyOf(building, fixture::kSampleBuildingId,
                                                                               sensorwalk::kSampleBeaconProximityUuid));
        }
    } catch (const std::exception& error) {
        std::cerr << "walk-simulator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
