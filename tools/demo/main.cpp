// The demo host: generates the sample building, walks through it, replays the walk through
// the positioning engine and prints how well the engine followed the walker.
#include <iostream>

#include "Replay.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

int main() {
    try {
        std::cout << "Palvexa demo host\n";
        const TemporarySampleBuilding sample(SampleBuildingOptions::small(), "demo");
        const SampleBuilding& building = sample.building();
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
        return 1;
    }
    return 0;
}
