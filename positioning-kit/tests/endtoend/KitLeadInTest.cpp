// The kit started as the product starts it, the walker first 40 s on the ground outside the sample
// building's west wall, hearing its beacons through the wall, then in through the entrance: outdoor
// fixes come first, the beacons name the building while the walker is still outside, and inside the
// kit follows the walk again. The indoor locations heard while outside are recorded as figures: the
// engine places the walker on the building's cells from the first one on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "KitWalkRun.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

constexpr std::uint32_t kLeadInSeconds = 40;
constexpr std::uint32_t kWalkSeconds = 120;

struct Radio {
    const char* name;
    const char* scenario;  // of the walk simulator, whose beacon noise and losses the walk takes
    double settleSeconds;  // scored from this long after the walker came in
};

void PrintTo(const Radio& radio, std::ostream* out) { *out << radio.name; }

class KitLeadInTest : public ::testing::TestWithParam<Radio> {};

TEST_P(KitLeadInTest, OutdoorFixesFirstThenTheBuildingFromItsBeaconsThenTheWalkFollowed) {
    const TemporarySampleBuilding folder(SampleBuildingOptions::small(), std::string("kit-lead-in-") + GetParam().name);
    const WalkScenario radio = WalkScenario::named(GetParam().scenario);
    RawWalkOptions options;
    options.seconds = kWalkSeconds;
    options.outdoorLeadInSeconds = kLeadInSeconds;
    options.bleNoise = radio.bleNoise;
    options.dropRate = radio.dropRate;
    const sensorwalk::KitWalkInput input = sensorwalk::sampleKitWalkInput(folder.building(), options);
    const sensorwalk::KitWalkResult result = sensorwalk::runKitWalk(input);
    ASSERT_TRUE(result.errors.empty()) << result.errors.front().code;

    const double insideFrom = static_cast<double>(kLeadInSeconds);
    const auto outdoorOutside = std::count_if(result.locations.begin(), result.locations.end(), [&](const auto& heard) {
        return heard.walkSecond < insideFrom && heard.location->position && !heard.location->position->isIndoor();
    });
    EXPECT_GT(outdoorOutside, 0) << "no outdoor location while the walker was outside";
    ASSERT_TRUE(result.detectedAt.has_value()) << "the building was never detected";
    EXPECT_LT(*result.detectedAt, insideFrom) << "the beacons heard through the wall did not name the building";
    ASSERT_TRUE(result.firstIndoorAt.has_value());

    const SampleBuilding& building = folder.building();
    const sensorwalk::OutsideFixes outside =
        sensorwalk::indoorFixesOutside(result, input.truth, building.width, building.height);
    RecordProperty("indoor_fixes_outside", std::to_string(outside.count));
    RecordProperty("farthest_outside_m", std::to_string(outside.farthest));
    RecordProperty("wrong_floor_outside", std::to_string(outside.wrongFloor));

    const double settle = insideFrom + GetParam().settleSeconds - *result.firstIndoorAt;
    const sensorwalk::KitWalkScore score =
        sensorwalk::scoreKitWalk(result, input.truth, fixture::kSampleBuildingId, settle);
    RecordProperty("median_error_inside_m", std::to_string(score.medianError));
    ASSERT_GT(score.scored, (kWalkSeconds - insideFrom - GetParam().settleSeconds) * 0.5);
    // Loose bounds on one seeded walk: the lead-in must not spoil what follows.
    EXPECT_LT(score.medianError, 8.0);
    EXPECT_GT(score.rightFloorShare, 0.8);
}

INSTANTIATE_TEST_SUITE_P(Radios, KitLeadInTest,
                         // On noisy radio the estimate that settled in the hall while the walker was outside
                         // may keep to it for most of a minute after the walker came in.
                         ::testing::Values(Radio{"clean", "clean", 20.0}, Radio{"noisy", "noisy-radio", 60.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
