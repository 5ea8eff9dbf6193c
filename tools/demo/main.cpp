// The demo host: generates the sample building, walks through it, replays the walk through
// the positioning engine and prints how well the engine followed the walker.
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "Replay.h"
#include "SampleBuilding.h"
#include "WalkSimulator.h"

int main() {
    const auto folder = std::filesystem::temp_directory_path() / ("palvexa-demo-" + std::to_string(::getpid()));
    int result = 0;
    try {
        std::cout << "Palvexa demo host\n";
        const SampleBuilding building = writeSampleBuilding((folder / "model").string(), SampleBuildingOptions::small());
        std::cout << "sample building: " << building.floorIds.size() << " floors of " << building.width << " x "
                  << building.height << " m, " << building.beacons.size() << " beacons, "
                  << building.accessPoints.size() << " access points\n";
        const WalkScenario scenario = WalkScenario::named("clean");
        const SimulatedWalk walk = simulateWalk(building, scenario);
        std::cout << "simulated a " << scenario.name << " walk of " << walk.truth.size()
                  << " s along corridors, by lift and stairs\nreplaying it through the engine, which loads ";
        printSummary(std::cout, replaySession(building.modelPath, walk.session, nullptr));
    } catch (const std::exception& error) {
        std::cerr << "palvexa-demo: " << error.what() << "\n";
        result = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
