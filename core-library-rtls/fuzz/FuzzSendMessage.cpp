// Fuzz target of the entry functions with the sample building loaded: every input is sent
// as one message, so mutated envelopes drive the filter through odd configurations,
// initial poses and sensor sets. State carries over from input to input, and the seeds
// run first, in order.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "FuzzDriver.h"
#include "HostileInput.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"
#include "engine/EngineEntry.h"

namespace {

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;

void ignoreAnswer(std::uint8_t*, std::int32_t) {}

const SampleBuilding& sampleBuilding() {
    static const TemporarySampleBuilding sample(
        [] {
            SampleBuildingOptions options = SampleBuildingOptions::small();
            options.cellSize = 0.5f;
            options.treeCount = 5;
            return options;
        }(),
        "fuzz-entry");
    return sample.building();
}

void loadOnce() {
    static const bool loaded = [] {
        const SampleBuilding& building = sampleBuilding();
        ios_set_callback(ignoreAnswer);
        ios_loadModel(building.modelPath, building.floorPaths, 0);
        return true;
    }();
    (void)loaded;
}

std::vector<std::uint8_t> bytesOf(const OrbenaMessage& envelope) {
    const std::string bytes = envelope.SerializeAsString();
    return {bytes.begin(), bytes.end()};
}

// Envelopes at the edges: NaN and huge numbers, unknown floors, every motion mode, paths.
std::vector<OrbenaMessage> oddEnvelopes() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<OrbenaMessage> odd;
    for (int mode = 0; mode <= 6; ++mode) {
        OrbenaMessage config;
        auto& c = *config.mutable_config();
        c.set_motionmode(static_cast<Config::MotionMode>(mode));
        c.set_haswifiscanlimitations(mode % 2 == 0);
        c.set_returngpsposeoutdoors(true);
        c.set_usegps(true);
        c.set_gpsdefaultfloorid(mode == 3 ? 99 : 1);
        odd.push_back(config);
    }
    for (const std::uint64_t floor : {std::uint64_t{2}, (std::uint64_t{1} << 32) + 2, std::uint64_t{4294967295u}}) {
        OrbenaMessage init;
        init.mutable_init()->set_floor(floor);
        init.mutable_init()->set_x(floor == 2 ? 1e30f : 50.0f);
        init.mutable_init()->set_y(nan);
        init.mutable_init()->set_radius(-3.0f);
        odd.push_back(init);
    }
    OrbenaMessage set;
    set.set_timestamp(5000);
    auto& s = *set.mutable_set();
    s.mutable_compass()->set_angle(nan);
    s.mutable_pedometer()->set_x(1e30f);
    s.mutable_pedometer()->set_motionprob(0.9f);
    auto& path = *s.mutable_pathpositions();
    path.set_pathactived(true);
    path.set_timestamp(1);
    for (const float x : {5.0f, 40.0f, 1e9f, -7.0f}) {
        auto& point = *path.add_points();
        point.set_flooridentifier(2);
        point.mutable_cartesiancoordinate()->set_x(x);
        point.mutable_cartesiancoordinate()->set_y(30.0f);
    }
    auto& fix = *s.mutable_gnsslocation();
    fix.mutable_pose()->set_x(5.0f);
    fix.mutable_pose()->set_y(30.0f);
    fix.mutable_earthlocation()->set_accuracy(nan);
    fix.mutable_earthlocation()->set_timestamp(4000);
    s.mutable_visualodometry()->set_timestamp(4000);
    s.mutable_altimeter()->set_elevation(1e30f);
    auto& wifi = *s.mutable_wifi();
    wifi.set_timestamp(5000);
    for (const int rssi : {-40, -40, 0, std::numeric_limits<int>::min()}) {
        auto& reading = *wifi.add_readings();
        reading.set_mac(sampleBuilding().accessPoints[0].identifier + 1);
        reading.set_rssi(rssi);
    }
    odd.push_back(set);
    return odd;
}

// Sequences that once broke a set, fed first, in order, to the freshly loaded engine: a path
// point at y = 1e30, and an initial pose on an unknown floor while a vehicle stands still.
std::vector<OrbenaMessage> regressionSequences(const Session& walk) {
    std::vector<OrbenaMessage> sequence{setWithFarOffPath()};
    const auto firstSet = std::find_if(walk.begin(), walk.end(), [](const auto& e) { return e.has_set(); });
    sequence.push_back(*firstSet);
    for (const OrbenaMessage& envelope : standingVehicleOnAnUnknownFloor()) {
        sequence.push_back(envelope);
    }
    sequence.insert(sequence.end(), firstSet + 1, firstSet + 3);
    return sequence;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    std::vector<std::vector<std::uint8_t>> seeds;
    WalkScenario scenario = WalkScenario::named("noisy-radio");
    scenario.seconds = 40;
    const Session walk = simulateWalk(sampleBuilding(), scenario).session;
    for (const auto& envelope : regressionSequences(walk)) {
        seeds.push_back(bytesOf(envelope));
    }
    for (const auto& envelope : walk) {
        seeds.push_back(bytesOf(envelope));
    }
    for (const auto& envelope : oddEnvelopes()) {
        seeds.push_back(bytesOf(envelope));
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loadOnce();
    ios_sendMessage(data, static_cast<std::int32_t>(size));
    return 0;
}
