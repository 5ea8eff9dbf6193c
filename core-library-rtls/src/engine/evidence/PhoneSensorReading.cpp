/*
 * Converts one protobuf message into the plain records the engine works with.
 * fillPhoneSensorReading picks out the sensor set and hands it to one helper per sensor, each of
 * which judges its own part, so a broken number in one sensor normally leaves the others usable.
 * Single records come back by value, while the lists are refilled in place. Times come either from
 * the envelope or from the sensor's own message, depending on the part.
 */
#include "engine/evidence/PhoneSensorReading.h"

#include <algorithm>
#include <cmath>

#include "Messages.pb.h"
#include "engine/evidence/SignalLevel.h"

namespace {

using rtls::inputMessages::RadioReadingSet;
using rtls::inputMessages::Set;

// One NaN or infinity among the values is enough to reject the record they belong to.
bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Clearing keeps the vector's capacity, so a result used again seldom has to allocate. Each
// reading carries the scan's own timestamp, while the scan as a whole carries partTimestamp, which
// the caller chooses: the Wi-Fi scan's own time, but the envelope's time for BLE. A scan without
// readings is marked invalid yet still gets its timestamp.
void fillScan(const RadioReadingSet& scan, std::uint64_t partTimestamp, RadioScanReadings& result) {
    result.readings.clear();
    result.readings.reserve(static_cast<std::size_t>(scan.readings_size()));
    for (const auto& radio : scan.readings()) {
        RadioScanReading reading;
        reading.valid = true;
        reading.timestamp = scan.timestamp();
        reading.identifier = radio.mac();
        reading.level = signalLevel(radio.rssi());
        result.readings.push_back(reading);
    }
    result.valid = !result.readings.empty();
    result.timestamp = partTimestamp;
}

OdometryRecord makePedometer(const Set& set, std::uint64_t setTime) {
    const auto& pedometer = set.pedometer();
    OdometryRecord record;
    record.timestamp = setTime;
    // A rejected record leaves with its timestamp but without the valid flag, and MotionModel
    // ignores such records.
    if (!allFinite({pedometer.motionprob(), pedometer.x(), pedometer.y(), pedometer.yaw()})) return record;
    record.valid = true;
    record.motionProbability = pedometer.motionprob();
    record.x = pedometer.x();
    record.y = pedometer.y();
    record.yaw = pedometer.yaw();
    return record;
}

// The pose and the time are the camera's, but the motion probability is the pedometer's, so a
// non-finite pedometer probability rejects the visual odometry as well.
OdometryRecord makeVisualOdometry(const Set& set) {
    const auto& odometry = set.visualodometry();
    const auto& pose = odometry.camerapose();
    OdometryRecord record;
    record.timestamp = odometry.timestamp();
    if (!allFinite({set.pedometer().motionprob(), pose.x(), pose.y(), pose.yaw()})) return record;
    record.valid = true;
    record.motionProbability = set.pedometer().motionprob();
    record.x = pose.x();
    record.y = pose.y();
    record.yaw = pose.yaw();
    return record;
}

CompassReading makeCompass(const Set& set, std::uint64_t setTime) {
    CompassReading compass;
    compass.timestamp = setTime;
    // Presence is tested because protobuf reads an absent message as its defaults, and an angle of
    // 0 could not be told from a real heading.
    if (set.has_compass() && std::isfinite(set.compass().angle())) {
        compass.valid = true;
        compass.angle = set.compass().angle();
    }
    return compass;
}

LocationReading makeLocation(const Set& set) {
    const auto& earth = set.gnsslocation().earthlocation();
    const auto& pose = set.gnsslocation().pose();
    LocationReading location;
    // Map pose and earth coordinates are accepted or rejected together. The timestamp is set only
    // after the check, so a rejected location keeps its default one.
    if (!allFinite({pose.x(), pose.y(), pose.yaw(), earth.accuracy(), earth.latitude(), earth.longitude()}))
        return location;
    location.valid = true;
    location.timestamp = earth.timestamp();
    location.x = pose.x();
    location.y = pose.y();
    location.yaw = pose.yaw();
    location.accuracy = earth.accuracy();
    location.latitude = earth.latitude();
    location.longitude = earth.longitude();
    return location;
}

void fillSatellites(const Set& set, std::uint64_t setTime, SatellitesReadings& result) {
    const auto& gnss = set.gnsssatellites();
    result.readings.clear();
    result.readings.reserve(static_cast<std::size_t>(gnss.satellite_size()));
    for (const auto& satellite : gnss.satellite()) {
        // A bad satellite is dropped alone: 8 satellites with one NaN give 7 readings and a valid
        // result. Only when none is left does the result become invalid.
        if (!std::isfinite(satellite.snr())) continue;
        SatellitesReading reading;
        reading.valid = true;
        reading.timestamp = gnss.timestamp();
        reading.snr = satellite.snr();
        reading.usedInFix = satellite.usedinfix();
        result.readings.push_back(reading);
    }
    result.valid = !result.readings.empty();
    result.timestamp = setTime;
}

// The classification travels inside the satellites message and takes its timestamp from there.
IndoorOutdoorClassificationReading makeIndoorOutdoor(const Set& set) {
    const auto& classification = set.gnsssatellites().indooroutdoorclassification();
    IndoorOutdoorClassificationReading reading;
    if (!allFinite({classification.averagesnr(), classification.probabilityoutdoor(), classification.snrthreshold()}))
        return reading;
    reading.valid = true;
    reading.timestamp = set.gnsssatellites().timestamp();
    reading.averageSnr = classification.averagesnr();
    reading.probabilityOutdoor = classification.probabilityoutdoor();
    reading.snrThreshold = classification.snrthreshold();
    return reading;
}

BarometerReading makeBarometer(const Set& set, std::uint64_t setTime) {
    BarometerReading barometer;
    barometer.timestamp = setTime;
    if (std::isfinite(set.barometer().pressure())) {
        barometer.valid = true;
        barometer.pressure = set.barometer().pressure();
    }
    return barometer;
}

// Valid even when no point is left, unlike the scans, so an empty path still delivers pathActive.
// Only floorId is filled in here; the floorIndex that PathPositionsGrid works by has to be set
// before the points reach it.
void fillPath(const Set& set, PathReading& result) {
    const auto& path = set.pathpositions();
    result.points.clear();
    result.valid = true;
    result.timestamp = path.timestamp();
    result.pathActive = path.pathactived();
    result.points.reserve(static_cast<std::size_t>(path.points_size()));
    for (const auto& point : path.points()) {
        const auto& position = point.cartesiancoordinate();
        // Skipping a point makes its neighbours adjacent, and densify then joins them with a
        // straight segment.
        if (!allFinite({position.x(), position.y()})) continue;
        PathPoint converted;
        // Going through the unsigned type keeps the low 32 bits, so 4294967295 becomes -1.
        converted.floorId = FloorId{static_cast<std::int32_t>(static_cast<std::uint32_t>(point.flooridentifier()))};
        converted.x = position.x();
        converted.y = position.y();
        result.points.push_back(converted);
    }
}

AltimeterRecord makeAltimeter(const Set& set, std::uint64_t setTime) {
    const auto& altimeter = set.altimeter();
    AltimeterRecord record;
    record.timestamp = setTime;
    if (!allFinite({altimeter.elevation(), altimeter.probability()})) return record;
    record.valid = true;
    record.elevation = altimeter.elevation();
    record.probability = altimeter.probability();
    record.statusChange = altimeter.statuschange();
    switch (altimeter.direction()) {
        case rtls::inputMessages::AltimeterReading::UP:
            record.direction = 1;
            break;
        case rtls::inputMessages::AltimeterReading::DOWN:
            record.direction = 2;
            break;
        // Any other direction, including an enum value this build does not know, counts as 0,
        // neither up nor down.
        default:
            record.direction = 0;
            break;
    }
    return record;
}

}  // namespace

// Every part is assigned or refilled, so the same reading can be passed in again for each message
// without keeping old values, and its lists reuse their storage. The reading itself is marked
// valid whatever the sensors hold; whether a part can be used is told by that part's own flag.
void fillPhoneSensorReading(const rtls::inputMessages::OrbenaMessage& envelope, PhoneSensorReading& reading) {
    const Set& set = envelope.has_set() ? envelope.set() : Set::default_instance();
    const std::uint64_t setTime = envelope.timestamp();

    reading.valid = true;
    reading.timestamp = setTime;
    // Reset first, so that fields not copied below return to their defaults when the reading is
    // reused.
    reading.groundTruth = GroundTruthPose{};
    reading.groundTruth.floor = envelope.gt().floorid();
    reading.groundTruth.x = envelope.gt().x();
    reading.groundTruth.y = envelope.gt().y();
    reading.groundTruth.yaw = envelope.gt().yaw();
    reading.sessionTimestamp = envelope.timestampsession();

    reading.pedometer = makePedometer(set, setTime);
    reading.visualOdometry = makeVisualOdometry(set);
    reading.compass = makeCompass(set, setTime);
    fillScan(set.wifi(), set.wifi().timestamp(), reading.wifi);
    fillScan(set.ble(), setTime, reading.ble);
    reading.location = makeLocation(set);
    fillSatellites(set, setTime, reading.satellites);
    reading.indoorOutdoor = makeIndoorOutdoor(set);
    reading.barometer = makeBarometer(set, setTime);
    fillPath(set, reading.path);
    reading.altimeter = makeAltimeter(set, setTime);
}

// For callers with no reading to reuse; each call starts with empty lists and allocates them anew.
PhoneSensorReading makePhoneSensorReading(const rtls::inputMessages::OrbenaMessage& envelope) {
    PhoneSensorReading reading;
    fillPhoneSensorReading(envelope, reading);
    return reading;
}
