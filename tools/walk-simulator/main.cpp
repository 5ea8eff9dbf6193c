// Writes a simulated walk through a sample building as a positioning session file.
// Usage: walk-simulator <model folder> <session file> [--scenario clean|noisy-radio|no-init|long] [--seed N]
// The model folder is (re)generated with the sample building's default options.
#include <cstdlib>
#include <iostream>
#include <string>

#include "WalkSimulator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: walk-simulator <model folder> <session file> [--scenario NAME] [--seed N]\n";
        return 2;
    }
    try {
        std::string name = "clean";
        const char* seed = nullptr;
        for (int i = 3; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--scenario") {
                name = argv[i + 1];
            } else if (option == "--seed") {
                seed = argv[i + 1];
            } else {
                std::cerr << "unknown option: " << option << "\n";
                return 2;
            }
        }
        WalkScenario scenario = WalkScenario::named(name);
        if (seed != nullptr) {
            scenario.seed = std::strtoull(seed, nullptr, 10);
        }
        const SampleBuilding building = writeSampleBuilding(argv[1], SampleBuildingOptions::small());
        const SimulatedWalk walk = simulateWalk(building, scenario);
        writeSessionFile(argv[2], walk.session);
        std::cout << "wrote the " << scenario.name << " walk: " << walk.session.size() << " envelopes, "
                  << walk.truth.size() << " seconds, to " << argv[2] << "\n";
    } catch (const std::exception& error) {
        std::cerr << "walk-simulator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
