#pragma once

// A worker stands between the entry functions and one localisation method: it turns
// sensor sets, configurations and initial poses into operations of its engine, and
// answers every sensor set it can with one Response.

#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/model/FloorTypes.h"
#include "engine/evidence/PhoneSensorReading.h"

namespace rtls::inputMessages {
class OrbenaMessage;
}
namespace rtls::responseMessages {
class Response;
}

// An initial pose as the worker reads it from an init message.
struct InitialPose {
    FloorIndex floorIndex = kUnknownFloorIndex;  // when the floor is not in the building
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float radius = 0.0f;
    bool yawKnown = false;
};

// Command codes of runCommand.
enum WorkerCommand : std::int32_t {
    kCommandReinitialise = 0,
    kCommandToggleWifi = 1,
    kCommandToggleBle = 2,
    kCommandToggleCompass = 3,
    kCommandToggleGps = 4,
    kCommandToggleBarometer = 5,
    kCommandTogglePathPositions = 6,
    kCommandToggleMapCheck = 7,
    kCommandNone = 8,
    kCommandStartAtPose = 9,
    kCommandDriveMode = 10,
    kCommandWalkMode = 11,
    kCommandRadioMaxMode = 12,
    kCommandVehicleVisualOdometryMode = 13,
    kCommandWalkVisualOdometryMode = 14,
    kCommandWifiScanLimitations = 15,
    kCommandGnssOutdoor = 16,
    kCommandGnssOutdoorWithGps = 17,
    kCommandPedometer = 18,
};

using ResponseSender = std::function<void(rtls::responseMessages::Response&)>;

class WorkerInterface {
public:
    // Room for long scans up front, so a longer scan than any before does not allocate mid-session.
    WorkerInterface() {
        constexpr std::size_t kTypicalLongScan = 128;
        currentReading.wifi.readings.reserve(kTypicalLongScan);
        currentReading.ble.readings.reserve(kTypicalLongScan);
        currentReading.satellites.readings.reserve(kTypicalLongScan);
        currentReading.path.points.reserve(kTypicalLongScan);
    }
    virtual ~WorkerInterface() = default;

    virtual void processSet(const rtls::inputMessages::OrbenaMessage& envelope) = 0;
    virtual void processConfig(const rtls::inputMessages::OrbenaMessage& envelope) = 0;
    virtual void readInitialPose(const rtls::inputMessages::OrbenaMessage& envelope, InitialPose& pose) = 0;
    virtual void runCommand(std::int32_t command, InitialPose pose) = 0;

    ResponseSender responseSender;
    PhoneSensorReading currentReading;

protected:
    std::mutex workerMutex;
};
