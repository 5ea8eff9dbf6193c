#pragma once
// Shared set-up for the sensor manager tests: virtual time, fresh platform hardware and sensor buffer.
#include <gtest/gtest.h>

#include "KitSandbox.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "Model/OBNBuilding.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"

class SensorTest : public ::testing::Test {
protected:
    SensorTest() {
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
    }

    // Runs what is due now on the main queue.
    void drain() { executor.runUntilIdle(); }
    void advance(double seconds) { executor.advanceBy(seconds); }

    platform::ManualExecutor executor;
    KitSandbox sandbox;
};

inline platform::Beacon makeBeacon(std::uint16_t major, std::uint16_t minor, int rssi,
                                   std::string uuid = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E") {
    platform::Beacon beacon;
    beacon.uuid = std::move(uuid);
    beacon.major = major;
    beacon.minor = minor;
    beacon.rssi = rssi;
    return beacon;
}

// A 100 m × 60 m building centred at 40° N, 3° W.
inline std::shared_ptr<OBNBuilding> makeBuilding(float rotationRadians) {
    return std::make_shared<OBNBuilding>(std::string("b1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, OBNCoordinate2D{40.0, -3.0}, std::nullopt,
                                         OBNDimensions(100.0, 60.0), OBNAngle::initWithRadians(rotationRadians),
                                         nullptr, nullptr);
}
