#pragma once
// The single owner of the device's motion sensors and heading while indoor positioning runs.
// It feeds every sample with its time step into the inertial core, parks the latest barometer,
// altimeter and heading records in the shared sensor buffer, and fills the pedometer, compass,
// magnetometer, barometer and altimeter fields of each tick's set.
#include <cstdint>
#include <deque>
#include <memory>

#include "Location/Internal/Sensors/OBNDeviceMotion.h"
#include "Location/Internal/Sensors/OBNMotionDetectorProtocol.h"
#include "Location/Internal/Sensors/OBNMotionManagerProtocol.h"
#include "Model/OBNDate.h"
#include "platform/sensors/Altimeter.h"
#include "platform/sensors/LocationManager.h"
#include "platform/sensors/MotionManager.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNAltimeterData;

class OBNMotionManager : public platform::LocationManagerDelegate,
                         public OBNMotionDetectorProtocol,
                         public std::enable_shared_from_this<OBNMotionManager> {
public:
    // Only the last record is read; a second of samples at 200 Hz is kept.
    static constexpr std::size_t kDeviceMotionRecordsKept = 200;
    static constexpr double kDeviceMotionInterval = 0.005;

    static std::shared_ptr<OBNMotionManager> sharedManager();

    OBNMotionManager();

    void startOnBuilding(const std::string& buildingIdentifier);
    void start();
    void startDeviceMotionUpdates();
    void stop();
    void stopDeviceMotionMeasure();
    void initDeadReckoning();
    void stopDeadReckoning();
    void setServerPose(float x, float y, float yaw);
    void completeDataInMessage(OBNMOrbenaMessage* message);

    std::optional<platform::DeviceMotion> lastDeviceMotionData() const override;
    std::shared_ptr<const OBNDeviceMotion> lastOBNDeviceMotionData() const;
    // Removes the records made at or before the date.
    void removeDataSince(OBNDate date);
    // -1 (invalid or above 90°), then 3, 2, 1, 0 for up to 30°, 45°, 60°, 90°.
    static std::int32_t calculateAccuracyRangeFromAccuracy(float accuracyDegrees);
    static std::shared_ptr<OBNAltimeterData> createAltimeterData();

    void didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;

    // Whether internal sensor data is to be published: the kit's diagnosis switch.
    static bool isStoreInternalDataAvailable();

    std::shared_ptr<platform::MotionManager> motionManager;
    std::shared_ptr<platform::Altimeter> altimeter;
    std::deque<std::shared_ptr<const OBNDeviceMotion>> deviceMotionMeasures;  // oldest first
    std::shared_ptr<platform::LocationManager> locationManager;               // heading only
    float yaw = 0.0f;
    float sentYaw = 0.0f;
    float computedYaw = 0.0f;
    float computedYawWithRotation = 0.0f;
    // Times of the latest sample of each stream (or of start), in seconds on the monotonic clock:
    // time steps of a few milliseconds need more precision than a date since 1970 holds.
    double gyroMeasureDate = 0.0;
    double accMeasureDate = 0.0;
    double magMeasureDate = 0.0;
    double barometerMeasureDate = 0.0;
    std::uint32_t referenceFrame = 0;
    std::shared_ptr<OBNMotionManagerProtocol> delegate;

private:
    void handleGyro(const platform::GyroData& data);
    void handleAccelerometer(const platform::AccelerometerData& data);
    void handleDeviceMotion(const platform::DeviceMotion& motion);
    void handleAltitude(const platform::AltitudeData& data);

    double deviceMotionDate_;
};
