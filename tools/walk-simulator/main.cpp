// Writes a simulated walk through a sample building: as a positioning session file, or with
// --raw-sensors as a sensor recording of the device's raw readings (optionally with truth lines).
// Usage:
//   walk-simulator <model folder> <session file> [--scenario clean|noisy-radio|no-init|long] [--seed N]
//   walk-simulator <model folder> <recording file> --raw-sensors [--truth] [--seconds N] [--seed N]
//                  [--geography FILE]
// The model folder is (re)generated with the sample building's default options; --geography also
// writes the building's geography for `fixture-server --serve-model`.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "ModelFolderDataset.h"
#include "SampleBuildingDataset.h"
#include "SensorWalkFeeds.h"
#include "SensorWalkRecording.h"
#include "WalkSimulator.h"

namespace {

struct Arguments {
    std::string modelFolder;
    std::string output;
    std::string scenario = "clean";
    std::optional<std::uint64_t> seed;
    bool rawSensors = false;
    bool truth = false;
    std::optional<std::uint32_t> seconds;
    std::string geography;
};

std::optional<Arguments> parse(int argc, char** argv) {
    if (argc < 3) return std::nullopt;
    Arguments arguments;
    arguments.modelFolder = argv[1];
    arguments.output = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--raw-sensors") {
            arguments.rawSensors = true;
        } else if (option == "--truth") {
            arguments.truth = true;
        } else if (option == "--scenario" && hasValue) {
            arguments.scenario = argv[++i];
        } else if (option == "--seed" && hasValue) {
            arguments.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (option == "--seconds" && hasValue) {
            arguments.seconds = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (option == "--geography" && hasValue) {
            arguments.geography = argv[++i];
        } else {
            std::cerr << "unknown option: " << option << "\n";
            return std::nullopt;
        }
    }
    return arguments;
}

void writeRawWalk(const SampleBuilding& building, const Arguments& arguments) {
    RawWalkOptions options;
    if (arguments.seed) options.seed = *arguments.seed;
    if (arguments.seconds) options.seconds = *arguments.seconds;
    const RawSensorWalk walk = simulateRawSensorWalk(building, options);
    std::ofstream out(arguments.output);
    sensorwalk::writeSensorRecording(out, walk, sensorwalk::kSampleBeaconProximityUuid, arguments.truth);
    if (!out) throw std::runtime_error("cannot write " + arguments.output);
    std::cout << "wrote a raw-sensor walk of " << walk.seconds.size() << " seconds"
              << (arguments.truth ? " with truth" : "") << " to " << arguments.output << "\n";
}

void writeSessionWalk(const SampleBuilding& building, const Arguments& arguments) {
    WalkScenario scenario = WalkScenario::named(arguments.scenario);
    if (arguments.seed) scenario.seed = *arguments.seed;
    const SimulatedWalk walk = simulateWalk(building, scenario);
    writeSessionFile(arguments.output, walk.session);
    std::cout << "wrote the " << scenario.name << " walk: " << walk.session.size() << " envelopes, "
              << walk.truth.size() << " seconds, to " << arguments.output << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: walk-simulator <model folder> <session file> [--scenario NAME] [--seed N]\n"
                     "       walk-simulator <model folder> <recording file> --raw-sensors [--truth] [--seconds N]"
                     " [--seed N] [--geography FILE]\n";
        return 2;
    }
    try {
        const SampleBuilding building = writeSampleBuilding(arguments->modelFolder, SampleBuildingOptions::small());
        if (arguments->rawSensors) {
            writeRawWalk(building, *arguments);
        } else {
            writeSessionWalk(building, *arguments);
        }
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
