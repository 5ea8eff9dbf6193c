// Writes a sample building's positioning model folder.
#include <cstdlib>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "SampleBuilding.h"

namespace {

constexpr const char* kUsage =
    "usage: sample-building <folder> [--large] [--seed N]\n"
    "Writes a generated sample building's positioning model folder (floors, beacons, access points) into\n"
    "<folder>, made if missing.\n"
    "  --large    the large building instead of the small one\n"
    "  --seed N   the generator's seed (default: the options' own)\n"
    "  -h, --help this text\n"
    "example: sample-building /tmp/building --seed 7\n";

}  // namespace

int main(int argc, char** argv) {
    // Help is answered before the arguments are checked, so asking for it ends with status 0 and
    // is not refused for lacking a folder.
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    if (argc < 2) return command_line::refuse("sample-building", "no folder given", kUsage);
    // A folder name that starts with '-' is almost surely a mistyped option, not a place to write into.
    if (argv[1][0] == '-')
        return command_line::refuse("sample-building", std::string("unknown option: ") + argv[1], kUsage);
    SampleBuildingOptions options = SampleBuildingOptions::small();
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            // large() replaces the whole options value, seed included, so the seed is carried
            // across the assignment. This keeps the options independent of order: `--seed 7
            // --large` and `--large --seed 7` both give the large building with seed 7.
            const auto seed = options.seed;
            options = SampleBuildingOptions::large();
            options.seed = seed;
        } else if (argument == "--seed" && i + 1 < argc) {
            // The increment takes the value too, so the loop does not read it as an option. A
            // trailing `--seed` with no value fails the condition above and is refused as unknown.
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            return command_line::refuse("sample-building", "unknown option: " + argument, kUsage);
        }
    }
    try {
        // An exception from the generator becomes a message on standard error and status 1.
        const SampleBuilding building = writeSampleBuilding(argv[1], options);
        std::cout << "wrote " << building.floorIds.size() << " floors, " << building.beacons.size() << " beacons and "
                  << building.accessPoints.size() << " access points to " << building.modelPath << "\n";
    } catch (const std::exception& error) {
        std::cerr << "sample-building: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
