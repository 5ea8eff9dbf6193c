/*
 * Runs the evidence parts on a generated sample building, where the true position behind each
 * simulated scan is known. The suite generates and loads the building once, and the tests share
 * it. Scans come from the same beacon list the building was made with, and go through the
 * likelihood maps, the floor forest and radio max. Other tests place particles by hand and check
 * the estimate, the lift changes of the motion model and the path grid. Since chance is involved
 * in the particle moves, those tests check ranges of counts.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FloorPlan.h"
#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/model/Data.h"
#include "engine/evidence/HypothesisSet.h"
#include "engine/evidence/MotionModel.h"
#include "engine/evidence/PathPositionsGrid.h"
#include "engine/evidence/RadioLikelihood.h"
#include "engine/evidence/RadioMaxEstimator.h"
#include "engine/evidence/SignalLevel.h"

namespace {

// The small sample building (floor ids 1, 2, 3 at 0, 5 and 10 m), generated and loaded once.
class SampleBuildingEvidenceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sample = new TemporarySampleBuilding(SampleBuildingOptions::small(), "engine-evidence");
        // Points into the sample, so it is valid only as long as the sample exists.
        building = &sample->building();
        // The static pointer takes over ownership from the unique_ptr, and TearDownTestSuite
        // deletes it.
        model = assembleBuildingModel(BuildingConfig(building->modelPath, building->floorPaths, 0)).release();
    }

    static void TearDownTestSuite() {
        delete model;
        delete sample;
    }

    // The BLE scan heard on a floor at a point: every beacon above -100 dBm.
    static RadioScan bleScanAt(std::uint32_t floorIndex, float x, float y) {
        RadioScan scan;
        for (const auto& beacon : building->beacons) {
            const float rssi = kSampleBlePropagation.rssi(beacon, floorIndex, x, y);
            if (rssi <= -100.0f) continue;
            RadioScanReading reading;
            reading.valid = true;
            reading.identifier = beacon.identifier;
            // The strength is rounded to whole dBm after the cut, so -99.6 passes and is entered
            // as -100.
            reading.level = signalLevel(static_cast<std::int32_t>(std::lround(rssi)));
            scan.push_back(reading);
        }
        return scan;
    }

    // Floors are looked up by id, which starts at 1 here, while poses use an index starting at 0.
    // An unknown id makes at() throw, and the floor must have at least one node, because the
    // result of the search is dereferenced unchecked. The reference points into the shared model.
    static const PathNode& nodeNear(FloorId floorId, float x, float y) {
        const auto& nodes = model->pathGraph.floors().at(floorId);
        const auto nearest = std::min_element(nodes.begin(), nodes.end(), [&](const auto& a, const auto& b) {
            return std::hypot(a.second.x - x, a.second.y - y) < std::hypot(b.second.x - x, b.second.y - y);
        });
        return nearest->second;
    }

    static inline TemporarySampleBuilding* sample = nullptr;
    static inline const SampleBuilding* building = nullptr;
    static inline BuildingModel* model = nullptr;
};

std::vector<Particle> particlesAt(std::size_t count, FloorPose pose) {
    // The normalised weights add up to 1 within one call, so joining the particles of two calls
    // needs a new normalisation.
    return std::vector<Particle>(count, Particle{1.0f, 1.0f / static_cast<float>(count), pose});
}

OdometryRecord standingStill(std::uint64_t timestamp) {
    return OdometryRecord{timestamp, true, 0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace

TEST_F(SampleBuildingEvidenceTest, ABleScanFavoursWhereItWasHeard) {
    const RadioScan scan = bleScanAt(1, 60.0f, 30.0f);
    ASSERT_FALSE(scan.empty());
    // The beacons heard are the ones the building was generated with, so the radio model has to
    // know each of them.
    EXPECT_EQ(countMatched(model->bleRadioModel, scan), scan.size());

    FloorValueGrids maps;
    ASSERT_TRUE(prepareLikelihoodMaps(RadioKind{model->bleRadioModel, model->bleSimilarities}, maps, scan));
    const float atTruth = fingerprintLikelihood(model->bleRadioModel, {FloorIndex{1}, 60.0f, 30.0f, 0, 0}, maps);
    EXPECT_GT(atTruth, 0.3f);
    // The two wrong places differ in strictness: a far point on the same floor must score below a
    // hundredth of the truth, the same point one floor down only lower.
    EXPECT_LT(fingerprintLikelihood(model->bleRadioModel, {FloorIndex{1}, 10.0f, 45.0f, 0, 0}, maps), 0.01f * atTruth);
    EXPECT_LT(fingerprintLikelihood(model->bleRadioModel, {FloorIndex{0}, 60.0f, 30.0f, 0, 0}, maps), atTruth);

    // Radio max on the same maps reports a cell near the truth, on its floor.
    RadioMaxEstimator radioMax(model->bleRadioModel.cellsPerMetre);
    FloorValueGrids sum;
    RadioMaxInputs inputs;
    inputs.bleMaps = &maps;
    // Counts as moving, so the estimate comes from this scan's best cell.
    inputs.motionProbability = 1.0f;
    const PositionEstimate estimate = radioMax.step(sum, inputs);
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    EXPECT_LT(std::hypot(estimate.pose.x - 60.0f, estimate.pose.y - 30.0f), 5.0f);
}

TEST_F(SampleBuildingEvidenceTest, TheFloorForestVotesForTheScannedFloor) {
    ASSERT_TRUE(model->bleClassifier.loaded);
    // The row needs one column for each feature the classifier knows. The table and the shares are
    // reused for all three floors, so each call must replace what the last one left.
    DataChar table({}, 1, model->bleClassifier.featureColumnCount());
    std::vector<float> probabilities(3, 1.0f);
    for (std::uint32_t floor = 0; floor < 3; ++floor) {
        classifyFloors(model->bleClassifier, bleScanAt(floor, 30.0f, 30.0f), table, probabilities);
        EXPECT_GT(probabilities[floor], 0.5f) << "floor " << floor;
        EXPECT_NEAR(probabilities[0] + probabilities[1] + probabilities[2], 1.0f, 1e-5f);
    }
}

TEST_F(SampleBuildingEvidenceTest, TheEstimateFollowsTheHeaviestClusterOntoAPassableCell) {
    auto particles = particlesAt(300, FloorPose{FloorIndex{2}, 61.0f, 30.5f, 0.0f, 0.2f});
    auto other = particlesAt(100, FloorPose{FloorIndex{0}, 20.0f, 30.0f, 0.0f, 0.2f});
    particles.insert(particles.end(), other.begin(), other.end());
    // Each group came with weights adding up to 1, so without this both clusters would be equally
    // heavy. With 1/400 for each particle the group on floor 2 holds 0.75 and the other 0.25.
    for (auto& particle : particles) particle.normalizedWeight = 1.0f / static_cast<float>(particles.size());
    HypothesisSet hypotheses(particles, model->floorMapSet);

    const PositionEstimate estimate = hypotheses.positionEstimate();

    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{2});
    EXPECT_LT(std::hypot(estimate.pose.x - 61.0f, estimate.pose.y - 30.5f), 3.0f);
    EXPECT_NEAR(estimate.pose.yaw, 0.2f, 1e-5f);
    // The plan is built from the building's dimensions, so it judges the reported cell
    // independently of the floor maps the hypotheses used.
    const FloorPlan plan(building->width, building->height, building->cellSize);
    EXPECT_TRUE(plan.isPassable(2, estimate.pose.x, estimate.pose.y));
}

TEST_F(SampleBuildingEvidenceTest, ParticlesTakeTheLiftThroughThePathGraph) {
    // Ids 1 and 2 are the floors with index 0 and 1, the start and the destination of the lift
    // ride.
    const PathNode& lift = nodeNear(FloorId{1}, FloorPlan::kLiftX, FloorPlan::kCorridorY);
    const PathNode& upstairs = nodeNear(FloorId{2}, FloorPlan::kLiftX, FloorPlan::kCorridorY);
    auto particles = particlesAt(20000, FloorPose{FloorIndex{0}, lift.x, lift.y, 0.0f, 0.0f});
    MotionModel motion(particles, model->pathGraph, model->settings().floorsTable, 3);
    // Two records one second apart with no movement, so a change of floor cannot come from
    // walking.
    motion.pushOdometry(standingStill(1000));
    motion.pushOdometry(standingStill(2000));
    motion.motionStep(0.5f);

    // About 0.5 % of the particles at the lift change floor in one step.
    const auto moved = std::count_if(particles.begin(), particles.end(),
                                     [](const Particle& p) { return p.pose.floorIndex == FloorIndex{1}; });
    // Of 20000 particles about 100 are expected to move, with a standard deviation near 10, so the
    // limits lie five deviations away on either side.
    EXPECT_GT(moved, 50);
    EXPECT_LT(moved, 150);
    for (const auto& particle : particles) {
        EXPECT_NE(particle.pose.floorIndex, FloorIndex{2}) << "the lift links neighbouring floors only";
        if (particle.pose.floorIndex == FloorIndex{1}) {
            // A particle that changes floor is put down near the lift's node on the new floor.
            EXPECT_LT(std::hypot(particle.pose.x - upstairs.x, particle.pose.y - upstairs.y), 4.0f);
        }
    }
}

TEST_F(SampleBuildingEvidenceTest, TheBarometerLiftsParticlesOneLevelUp) {
    const PathNode& lift = nodeNear(FloorId{1}, FloorPlan::kLiftX, FloorPlan::kCorridorY);
    auto particles = particlesAt(2000, FloorPose{FloorIndex{0}, lift.x, lift.y, 0.0f, 0.0f});
    MotionModel motion(particles, model->pathGraph, model->settings().floorsTable, 3);
    motion.setUseBarometer(true);
    AltimeterRecord altimeter;
    altimeter.valid = true;
    altimeter.probability = 1.0f;
    // The readings start at 20 m although the ground floor is at 0 m: what lifts the particles is
    // the rise of 5 m between the two records, not the height itself.
    altimeter.elevation = 20.0f;
    motion.pushAltimeter(altimeter);
    altimeter.elevation = 25.0f;  // one level spacing
    motion.pushAltimeter(altimeter);
    motion.pushOdometry(standingStill(1000));
    motion.pushOdometry(standingStill(2000));
    motion.motionStep(0.0f);

    const auto upstairs = std::count_if(particles.begin(), particles.end(),
                                        [](const Particle& p) { return p.pose.floorIndex == FloorIndex{1}; });
    // The altitude noise (±2.5 m and ±5 m for a 5 m rise) leaves half of them nearest level 5 m;
    // those nearest level 10 m find no link from the ground floor's lift to it.
    EXPECT_GT(upstairs, 850);
    EXPECT_EQ(std::count_if(particles.begin(), particles.end(),
                            [](const Particle& p) { return p.pose.floorIndex == FloorIndex{2}; }),
              0);
}

TEST_F(SampleBuildingEvidenceTest, APathAlongTheCorridorFavoursTheCorridor) {
    PathPositionsGrid path(model->floorMapSet, model->settings().railWidth);
    // Path points measure y from the top edge and the likelihood takes y from the bottom, so the
    // corridor's y is mirrored for the path only.
    const float yDown = building->height - FloorPlan::kCorridorY;
    path.rebuild({PathPoint{FloorId{}, FloorIndex{1}, 10.0f, yDown, 0, 0},
                  PathPoint{FloorId{}, FloorIndex{1}, 110.0f, yDown, 0, 0}});

    // The point lies midway along the path and half a metre off its line. The two points below
    // leave the corridor and the floor in turn, and both drop to exactly 0.
    EXPECT_GT(path.likelihood(FloorIndex{1}, 60.5f, FloorPlan::kCorridorY + 0.5f), 0.9f);
    EXPECT_EQ(path.likelihood(FloorIndex{1}, 60.5f, 45.5f), 0.0f);
    EXPECT_EQ(path.likelihood(FloorIndex{0}, 60.5f, FloorPlan::kCorridorY + 0.5f), 0.0f);
}
