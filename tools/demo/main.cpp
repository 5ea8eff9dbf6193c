// The demo host: generates the sample building, serves it from the loopback kit cloud and walks
// through it with the whole kit, as a product starts it, on virtual time; then replays a simulated
// walk of the same tour through the engine alone. Prints how well each followed the walker.
#include <iostream>

#include "DebugTool/OBNConsole.h"
#include "KitWalkRun.h"
#include "KitWalkSummary.h"
#include "Replay.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 300;
// The kit is scored once its engine has had this long after the first indoor location.
constexpr double kSettleSeconds = 20.0;

}  // namespace

int main() {
    try {
        std::cout << "Palvexa demo host\n";
        OBNConsole::setSink([](const std::string&) {});  // the kit's debug log would drown the summary
        const TemporarySampleBuilding sample(SampleBuildingOptions::small(), "demo");
        const SampleBuilding& building = sample.building();
        std::cout << "sample building: " << building.floorIds.size() << " floors of " << building.width << " x "
                  << building.height << " m, " << building.beacons.size() << " beacons, "
                  << building.accessPoints.size() << " access points\n";

        std::cout << "\nthe kit end to end: a " << kWalkSeconds
                  << " s raw-sensor walk, no building named, the building found by its beacons and its model "
                     "fetched from the loopback cloud\nthe engine loads ";
        const sensorwalk::KitWalkInput input = sensorwalk::sampleKitWalkInput(building, kWalkSeconds);
        const sensorwalk::KitWalkResult result = sensorwalk::runKitWalk(input);
        std::cout << "\n";  // after the folder the engine names as it loads
        printKitWalkSummary(std::cout, result,
                            sensorwalk::scoreKitWalk(result, *input.walk, fixture::kSampleBuildingId, kSettleSeconds));

        const WalkScenario scenario = WalkScenario::named("clean");
        const SimulatedWalk walk = simulateWalk(building, scenario);
        std::cout << "\nthe engine alone: a simulated " << scenario.name << " walk of " << walk.truth.size()
                  << " s along corridors, by lift and stairs\nreplaying it through the engine, which loads ";
        printSummary(std::cout, replaySession(building.modelPath, walk.session, nullptr));
    } catch (const std::exception& error) {
        std::cerr << "palvexa-demo: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
