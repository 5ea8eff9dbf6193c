/*
 * Turns a walk into the session of messages a device would send, together with the true poses
 * behind it. A session opens with a configuration, then an optional initial pose, then one sensor
 * set per second that also carries the truth. The walk comes either from the built-in tour, with
 * its sensors drawn from a seeded generator, or from a raw-sensor recording that supplies the
 * radio and, on request, the motion. Both paths share SensorSynth, whose generator and pedometer
 * track advance with each set, so seconds must be fed once and in order.
 */
#include "WalkSimulator.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>

#include "InertialFeed.h"
#include "RadioPropagation.h"

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;

namespace {

constexpr std::uint64_t kStartTime = 1'767'225'600'000ULL;  // 2026-01-01 00:00 UTC
constexpr std::uint64_t kDeviceMac = 0x5A17E5;
constexpr float kWalkingSpeed = 1.0f;  // a traveller with luggage
constexpr float kLevelSpacing = 5.0f;
// The device's own heading frame is turned against the building's.
constexpr float kDeviceYawOffset = 0.7f;

// The result lies between -pi and pi: 3.5 becomes about -2.78.
float wrapAngle(float angle) { return std::remainder(angle, 2.0f * std::numbers::pi_v<float>); }

// Keeps references to the building and the scenario, so both must outlive it.
class SensorSynth {
public:
    SensorSynth(const SampleBuilding& building, const WalkScenario& scenario)
        : building(building), scenario(scenario), random(scenario.seed) {}

    // Motion readings from the walk's samples through the inertial core in place of drawn ones.
    void takeMotionFrom(const RawSensorWalk& walk) { inertial.emplace(walk); }

    // `heard` holds the radio of a raw-sensor walk's second; without it the scans are drawn here.
    // Readings are drawn in this order so that a seed gives the walk it always gave.
    OrbenaMessage setAt(std::uint32_t second, const TruthPose& pose, const RawWalkSecond* heard = nullptr) {
        // The ULL factor makes the product 64 bits wide; in 32 bits it would wrap after about 4.29
        // million seconds.
        const std::uint64_t time = kStartTime + 1000ULL * second;
        OrbenaMessage envelope;
        envelope.set_mac(kDeviceMac);
        envelope.set_timestamp(time);
        auto& set = *envelope.mutable_set();
        if (inertial) {
            inertial->fillUpTo(second, set);  // pedometer, compass and altimeter
        } else {
            addPedometer(set, pose);
            set.mutable_compass()->set_angle(
                wrapAngle(pose.yaw - building.orientation + normal(scenario.compassNoise)));
        }
        if (heard) {
            addHeard(*set.mutable_ble(), heard->beacons, time);
        } else {
            addScans(set, second, pose, time);
        }
        // Drawn after the scans although it belongs with the motion readings: moving it up would
        // change each later draw of a seed.
        if (!inertial) addAltitude(set, pose);
        if (heard) {
            // A recorded second without a fix stays without one; none is drawn in its place.
            if (heard->fix) addGnssFix(set, *heard->fix, time);
        } else if (auto fix = drawFix(second, pose)) {
            addGnssFix(set, *fix, time);
        }
        auto& truth = *envelope.mutable_gt();
        // The message carries the model's floor id, while the pose holds an index into floorIds,
        // which must be in range.
        truth.set_floorid(static_cast<std::uint32_t>(building.floorIds[pose.floorIndex].value()));
        truth.set_x(pose.x);
        truth.set_y(pose.y);
        truth.set_yaw(pose.yaw);
        return envelope;
    }

private:
    // Scaling comes after the draw, so a deviation of 0 still uses up random numbers. The
    // distribution is made anew each time, so no value it may cache carries over to the next call.
    float normal(float deviation) { return deviation * std::normal_distribution<float>(0.0f, 1.0f)(random); }
    bool chance(float share) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < share; }

    void addScans(rtls::inputMessages::Set& set, std::uint32_t second, const TruthPose& pose, std::uint64_t time) {
        addScan(*set.mutable_ble(), building.beacons, kSampleBlePropagation, scenario.bleNoise, pose, time, false);
        // The period must not be zero. With a period of 3, Wi-Fi is scanned at seconds 0, 3, 6 and
        // so on, while beacons are scanned every second.
        if (second % scenario.wifiScanPeriod == 0) {
            addScan(*set.mutable_wifi(), building.accessPoints, kSampleWifiPropagation, scenario.wifiNoise, pose, time,
                    true);
        }
    }

    std::optional<SatelliteFix> drawFix(std::uint32_t second, const TruthPose& pose) {
        // The fix takes its noise through this callback, so it draws from the same seeded
        // generator as the other readings.
        return drawSatelliteFix(building, second, pose, scenario.gnssNoise,
                                [this](float deviation) { return normal(deviation); });
    }

    void addAltitude(rtls::inputMessages::Set& set, const TruthPose& pose) {
        auto& altimeter = *set.mutable_altimeter();
        altimeter.set_elevation(pose.z + normal(0.1f));
        altimeter.set_probability(0.9f);
        // Unlike the elevation, the pressure has no noise: at 5 m it is 1013.25 - 0.6 = 1012.65.
        set.mutable_barometer()->set_pressure(1013.25f - 0.12f * pose.z);
    }

    // The dead-reckoned track in the device's frame: the distance walked with a little error.
    void addPedometer(rtls::inputMessages::Set& set, const TruthPose& pose) {
        // The heading error is drawn afresh each second and does not build up, but the position
        // error does, since every slightly wrong step is added to the track.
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
        // Set before the loop, so a scan in which nothing was heard still has its time.
        scan.set_timestamp(time);
        for (const SampleTransmitter& transmitter : transmitters) {
            const float rssi = propagation.rssi(transmitter, pose.floorIndex, pose.x, pose.y) + normal(noise);
            // Noise is drawn for every transmitter, but the drop chance only for those above -100,
            // so the order of these two tests affects the rest of the random sequence.
            if (rssi <= -100.0f || chance(scenario.dropRate)) {
                continue;
            }
            auto& reading = *scan.add_readings();
            // Every other access point is heard on its 5 GHz address, which the model maps back.
            const bool fiveGhz = wifi && transmitter.identifier / 16 % 2 == 1;
            // Identifier 48 gives 48 / 16 = 3, which is odd, so it is sent as 49; 32 gives 2 and
            // stays 32.
            reading.set_mac(transmitter.identifier + (fiveGhz ? 1 : 0));
            // Rounds to the nearest integer, where a plain cast would turn -71.6 into -71.
            reading.set_rssi(static_cast<std::int32_t>(std::lround(rssi)));
        }
    }

    void addHeard(rtls::inputMessages::RadioReadingSet& scan, const std::vector<HeardBeacon>& beacons,
                  std::uint64_t time) {
        scan.set_timestamp(time);
        for (const HeardBeacon& beacon : beacons) {
            auto& reading = *scan.add_readings();
            // Major 1 and minor 23 become 10023. The numbers stay distinct as long as minors are
            // below 10000.
            reading.set_mac(static_cast<std::uint64_t>(beacon.major) * 10000 +
                            static_cast<std::uint64_t>(beacon.minor));
            reading.set_rssi(beacon.rssi);
        }
    }

    // A fix in building metres with y downwards, as the kit sends it.
    void addGnssFix(rtls::inputMessages::Set& set, const SatelliteFix& fix, std::uint64_t time) {
        auto& location = *set.mutable_gnsslocation();
        location.mutable_pose()->set_x(static_cast<float>(fix.x));
        // In a building 60 m high, a fix 20 m from the south edge is sent as 40. The truth and the
        // initial pose keep y upwards.
        location.mutable_pose()->set_y(static_cast<float>(building.height - fix.y));
        auto& earth = *location.mutable_earthlocation();
        earth.set_latitude(static_cast<float>(fix.latitude));
        earth.set_longitude(static_cast<float>(fix.longitude));
        earth.set_accuracy(static_cast<float>(fix.accuracy));
        earth.set_timestamp(time);
    }

    const SampleBuilding& building;
    const WalkScenario& scenario;
    std::mt19937_64 random;
    float trackX = 0.0f;
    float trackY = 0.0f;
    std::optional<InertialFeed> inertial;
};

// With phone sensors the Wi-Fi inputs are switched off, matching recorded seconds, which fill only
// the beacon scan. The time stamp, two seconds before the first set, leaves room for the initial
// pose in between.
OrbenaMessage configEnvelope(const SampleBuilding& building, bool phoneSensors) {
    OrbenaMessage envelope;
    envelope.set_mac(kDeviceMac);
    envelope.set_timestamp(kStartTime - 2000);
    auto& config = *envelope.mutable_config();
    config.set_motionmode(Config::WALK);
    config.set_usewifi(!phoneSensors);
    config.set_useble(true);
    config.set_usebarometer(!phoneSensors);
    config.set_usegps(true);
    config.set_usewififloorclassifier(!phoneSensors);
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

// Each name changes only the fields that set it apart from the defaults. A name added here must
// also go into names().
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
    // The tour climbs to floor index 2, which setAt looks up in floorIds.
    if (building.floorIds.size() < 3) {
        throw std::invalid_argument("the walk needs a sample building of at least three floors");
    }
    SimulatedWalk walk;
    walk.startTime = kStartTime;
    walk.truth = walkLegs(sampleTour(), kLevelSpacing, kWalkingSpeed, scenario.seconds);
    walk.session.push_back(configEnvelope(building, false));
    if (scenario.sendInitialPose) {
        // Reads the first pose, so the scenario must last at least one second.
        walk.session.push_back(initEnvelope(building, walk.truth.front()));
    }
    SensorSynth sensors(building, scenario);
    for (std::uint32_t second = 0; second < walk.truth.size(); ++second) {
        walk.session.push_back(sensors.setAt(second, walk.truth[second]));
    }
    return walk;
}

// Length and truth come from the recording, so the scenario's own seconds are not used. An empty
// recording gives a session with just the configuration.
SimulatedWalk simulateWalkOf(const SampleBuilding& building, const RawSensorWalk& raw, const WalkScenario& scenario,
                             RawWalkMotion motion) {
    SimulatedWalk walk;
    walk.startTime = kStartTime;
    walk.session.push_back(configEnvelope(building, true));
    if (scenario.sendInitialPose && !raw.seconds.empty()) {
        walk.session.push_back(initEnvelope(building, raw.seconds.front().pose));
    }
    SensorSynth sensors(building, scenario);
    // Has to happen before the first setAt, or the opening seconds would get drawn motion.
    if (motion == RawWalkMotion::inertialCore) sensors.takeMotionFrom(raw);
    for (std::uint32_t second = 0; second < raw.seconds.size(); ++second) {
        walk.truth.push_back(raw.seconds[second].pose);
        walk.session.push_back(sensors.setAt(second, walk.truth.back(), &raw.seconds[second]));
    }
    return walk;
}
