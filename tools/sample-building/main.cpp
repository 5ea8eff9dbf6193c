// Writes a sample building's positioning model folder.
// Usage: sample-building <folder> [--large] [--seed N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "SampleBuilding.h"

int main(int argc, char** argv) {
    // A folder name that starts with '-' is almost surely a mistyped option, not a place to write into.
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage: sample-building <folder> [--large] [--seed N]\n";
        return 2;
    }
    SampleBuildingOptions options = SampleBuildingOptions::small();
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            const auto seed = options.seed;
            options = SampleBuildingOptions::large();
            options.seed = seed;
        } else if (argument == "--seed" && i + 1 < argc) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::cerr << "unknown argument: " << argument << "\n";
            return 2;
        }
    }
    try {
        const SampleBuilding building = writeSampleBuilding(argv[1], options);
        std::cout << "wrote " << building.floorIds.size() << " floors, " << building.beacons.size() << " beacons and "
                  << building.accessPoints.size() << " access points to " << building.modelPath << "\n";
    } catch (const std::exception& error) {
        std::cerr << "sample-building: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
