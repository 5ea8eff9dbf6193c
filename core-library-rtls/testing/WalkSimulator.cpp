#include "WalkSimulator.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

#include "RadioPropagation.h"

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;

namespace {

constexpr std::uint64_t kStartTime = 1'767'225'600'000ULL;  // 2026-01-01 00:00 UTC
constexpr std::uint64_t kDeviceMac = 0x5A17E5;
constexpr float kWalkingSpeed = 1.0f;  // a traveller with luggage
constexpr float kLevelSpacing = 5.0f;
constexpr float kEntranceReach = 15.0f;  // metres from the west wall where GNSS still gets in
// The device's own heading frame is turned against the building's.
constexpr float kDeviceYawOffset = 0.7f;

float wrapAngle(float angle) { return std::remainder(angle, 2.0f * std::numbers::pi_v<float>); }

class SensorSynth {
public:
    SensorSynth(const SampleBuilding& building, const WalkScenario& scenario)
        : building(building), scenario(scenario), random(scenario.seed) {}

    OrbenaMessage setAt(std::uint32_t second, const TruthPose& pose) {
        const std::uint64_t time = kStartTime + 1000ULL * second;
        OrbenaMessage envelope;
        envelope.set_mac(kDeviceMac);
        envelope.set_timestamp(time);
        auto& set = *envelope.mutable_set();
        addPedometer(set, pose);
        set.mutable_compass()->set_angle(wrapAngle(pose.yaw - building.orientation + normal(scenario.compassNoise)));
        addScan(*set.mutable_ble(), building.beacons, kSampleBlePropagation, scenario.bleNoise, pose, time, false);
        if (second % scenario.wifiScanPeriod == 0) {
            addScan(*set.mutable_wifi(), building.accessPoints, kSampleWifiPropagation, scenario.wifiNoise, pose, time,
                    true);
        }
        auto& altimeter = *set.mutable_altimeter();
        altimeter.set_elevation(pose.z + normal(0.1f));
        altimeter.set_probability(0.9f);
        set.mutable_barometer()->set_pressure(1013.25f - 0.12f * pose.z);
        if (pose.floorIndex == 0 && pose.x < kEntranceReach && second % 2 == 0) {
            addGnssFix(set, pose, time);
        }
        auto& truth = *envelope.mutable_gt();
        truth.set_floorid(static_cast<std::uint32_t>(building.floorIds[pose.floorIndex].value()));
        truth.set_x(pose.x);
        truth.set_y(pose.y);
        truth.set_yaw(pose.yaw);
        return envelope;
    }

private:
    float normal(float deviation) { return deviation * std::normal_distribution<float>(0.0f, 1.0f)(random); }
    bool chance(float share) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < share; }

    // The dead-reckoned track in the device's frame: the distance walked with a little error.
    void addPedometer(rtls::inputMessages::Set& set, const TruthPose& pose) {
        const float deviceYaw = wrapAngle(pose.yaw + kDeviceYawOffset + normal(0.02f));
        const float distance = pose.distanceWalked * (1.0f + normal(scenario.stepLengthNoise));
        trackX += distance * std::cos(deviceYaw);
        trackY += distance * std::sin(deviceYaw);
        auto& pedometer = *set.mutable_pedometer();
        pedometer.set_x(trackX);
        pedometer.set_y(trackY);
        pedometer.set_yaw(deviceYaw);
        pedometer.set_motionprob(pose.motionProbability);
    }

    void addScan(rtls::inputMessages::RadioReadingSet& scan, const std::vector<SampleTransmitter>& transmitters,
                 const PropagationModel& propagation, float noise, const TruthPose& pose, std::uint64_t time,
                 bool wifi) {
        scan.set_timestamp(time);
        for (const SampleTransmitter& transmitter : transmitters) {
            const float rssi = propagation.rssi(transmitter, pose.floorIndex, pose.x, pose.y) + normal(noise);
            if (rssi <= -100.0f || chance(scenario.dropRate)) {
                continue;
            }
            auto& reading = *scan.add_readings();
            // Every other access point is heard on its 5 GHz address, which the model maps back.
            const bool fiveGhz = wifi && transmitter.identifier / 16 % 2 == 1;
            reading.set_mac(transmitter.identifier + (fiveGhz ? 1 : 0));
            reading.set_rssi(static_cast<std::int32_t>(std::lround(rssi)));
        }
    }

    // A fix in building metres with y downwards, as the kit sends it.
    void addGnssFix(rtls::inputMessages::Set& set, const TruthPose& pose, std::uint64_t time) {
        const float x = pose.x + normal(scenario.gnssNoise);
        const float yNorth = pose.y + normal(scenario.gnssNoise);
        auto& location = *set.mutable_gnsslocation();
        location.mutable_pose()->set_x(x);
        location.mutable_pose()->set_y(building.height - yNorth);
        auto& earth = *location.mutable_earthlocation();
        const GeoPoint point = geographicOf(building, x, yNorth);
        earth.set_latitude(static_cast<float>(point.latitude));
        earth.set_longitude(static_cast<float>(point.longitude));
        earth.set_accuracy(2.0f * scenario.gnssNoise);
        earth.set_timestamp(time);
    }

    const SampleBuilding& building;
    const WalkScenario& scenario;
    std::mt19937_64 random;
    float trackX = 0.0f;
    float trackY = 0.0f;
};

OrbenaMessage configEnvelope(const SampleBuilding& building) {
    OrbenaMessage envelope;
    envelope.set_mac(kDeviceMac);
    envelope.set_timestamp(kStartTime - 2000);
    auto& config = *envelope.mutable_config();
    config.set_motionmode(Config::WALK);
    config.set_usewifi(true);
    config.set_useble(true);
    config.set_usebarometer(true);
    config.set_usegps(true);
    config.set_usewififloorclassifier(true);
    config.set_useblefloorclassifier(true);
    config.set_gpsdefaultfloorid(static_cast<std::uint32_t>(building.floorIds.front().value()));
    return envelope;
}

OrbenaMessage initEnvelope(const SampleBuilding& building, const TruthPose& start) {
    OrbenaMessage envelope;
    envelope.set_mac(kDeviceMac);
    envelope.set_timestamp(kStartTime - 1000);
    auto& init = *envelope.mutable_init();
    init.set_floor(static_cast<std::uint32_t>(building.floorIds[start.floorIndex].value()));
    init.set_x(start.x);
    init.set_y(start.y);
    init.set_yaw(start.yaw);
    init.set_yawconf(true);
    init.set_radius(3.0f);
    return envelope;
}

}  // namespace

WalkScenario WalkScenario::named(const std::string& name) {
    WalkScenario scenario;
    scenario.name = name;
    if (name == "clean") {
        return scenario;
    }
    if (name == "noisy-radio") {
        scenario.bleNoise = 8.0f;
        scenario.dropRate = 0.3f;
        scenario.wifiNoise = 8.0f;
        scenario.seed = 12;
        return scenario;
    }
    if (name == "no-init") {
        scenario.sendInitialPose = false;
        scenario.seed = 13;
        return scenario;
    }
    if (name == "long") {
        scenario.seconds = 3600;
        scenario.seed = 14;
        return scenario;
    }
    throw std::invalid_argument("unknown walk scenario: " + name);
}

std::vector<std::string> WalkScenario::names() { return {"clean", "noisy-radio", "no-init", "long"}; }

SimulatedWalk simulateWalk(const SampleBuilding& building, const WalkScenario& scenario) {
    if (building.floorIds.size() < 3) {
        throw std::invalid_argument("the walk needs a sample building of at least three floors");
    }
    SimulatedWalk walk;
    walk.startTime = kStartTime;
    walk.truth = walkLegs(sampleTour(), kLevelSpacing, kWalkingSpeed, scenario.seconds);
    walk.session.push_back(configEnvelope(building));
    if (scenario.sendInitialPose) {
        walk.session.push_back(initEnvelope(building, walk.truth.front()));
    }
    SensorSynth sensors(building, scenario);
    for (std::uint32_t second = 0; second < walk.truth.size(); ++second) {
        walk.session.push_back(sensors.setAt(second, walk.truth[second]));
    }
    return walk;
}
