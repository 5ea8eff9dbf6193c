#pragma once

// The engine's typed view of one sensor set: plain numbers, radio strengths already
// turned into one-byte signal levels, and a valid flag and timestamp on every part.

#include <cstdint>
#include <vector>

#include "engine/model/FloorTypes.h"

namespace rtls::inputMessages {
class OrbenaMessage;
}

class SensorReading {
public:
    virtual ~SensorReading() = default;
    SensorReading() = default;
    SensorReading(const SensorReading&) = default;
    SensorReading& operator=(const SensorReading&) = default;

    bool valid = false;
    std::uint64_t timestamp = 0;
};

class CompassReading : public SensorReading {
public:
    float angle = 0.0f;
};

class RadioScanReading : public SensorReading {
public:
    std::uint64_t identifier = 0;
    std::uint8_t level = 0;
};

class RadioScanReadings : public SensorReading {
public:
    std::vector<RadioScanReading> readings;
};

class LocationReading : public SensorReading {
public:
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float accuracy = 0.0f;
    float unused = 0.0f;
    float latitude = 0.0f;
    float longitude = 0.0f;
};

class SatellitesReading : public SensorReading {
public:
    float snr = 0.0f;
    bool usedInFix = false;
};

class SatellitesReadings : public SensorReading {
public:
    std::vector<SatellitesReading> readings;
};

class IndoorOutdoorClassificationReading : public SensorReading {
public:
    float averageSnr = 0.0f;
    float probabilityOutdoor = 0.0f;
    float snrThreshold = 0.0f;
};

class BarometerReading : public SensorReading {
public:
    float pressure = 0.0f;
};

// A point of a path the kit sends: the floor id it carries, and the floor index the worker
// finds for that id (unknown until then, and for a floor the building lacks).
struct PathPoint {
    FloorId floorId;
    FloorIndex floorIndex = kUnknownFloorIndex;
    float x = 0.0f;
    float y = 0.0f;
    float unusedZ = 0.0f;
    float unusedYaw = 0.0f;
};

class PathReading : public SensorReading {
public:
    std::vector<PathPoint> points;
    bool pathActive = false;
};

// Pedometer or visual-odometry displacement; valid is false when the reading was not usable.
struct OdometryRecord {
    std::uint64_t timestamp = 0;
    bool valid = false;
    float motionProbability = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
};

// Altimeter reading; valid is false when its numbers were not usable.
struct AltimeterRecord {
    std::uint64_t timestamp = 0;
    float elevation = 0.0f;
    float probability = 0.0f;
    bool statusChange = false;
    std::int32_t direction = 0;  // 0 without change, 1 up, 2 down
    bool valid = false;
};

// The envelope's ground truth: the fields of a floor pose, floor holding the floor id.
struct GroundTruthPose {
    std::uint32_t floor = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

class PhoneSensorReading : public SensorReading {
public:
    GroundTruthPose groundTruth;
    std::uint64_t sessionTimestamp = 0;
    OdometryRecord pedometer;
    OdometryRecord visualOdometry;
    CompassReading compass;
    RadioScanReadings wifi;
    RadioScanReadings ble;
    LocationReading location;
    SatellitesReadings satellites;
    IndoorOutdoorClassificationReading indoorOutdoor;
    BarometerReading barometer;
    PathReading path;
    AltimeterRecord altimeter;
};

// Converts the envelope's sensor set; any other member reads as an empty set.
// Non-finite numbers make their part absent (not valid, zero values) so they cannot spread into weights.
PhoneSensorReading makePhoneSensorReading(const rtls::inputMessages::OrbenaMessage& envelope);
// The same conversion over an existing reading, whose lists keep their storage.
void fillPhoneSensorReading(const rtls::inputMessages::OrbenaMessage& envelope, PhoneSensorReading& reading);
