/*
 * Sends gyroscope, accelerometer, pressure and heading samples to the inertial core, each with the
 * seconds since the previous sample of its stream, and reads the core's results back when a tick's
 * message is filled. Sensor callbacks run on the main queue and hold the manager weakly.
 * Device-motion samples do not go to the core: they stay in a bounded deque for readers and feed
 * `sentYaw`. start() sets up the core's pedometer and altimeter before any sensor is turned on.
 */
#include "Location/Internal/Sensors/OBNMotionManager.h"

#include <cmath>
#include <numbers>

#include "DebugTool/OBNConsole.h"
#include "inertial/InertialEntry.h"
#include "Location/Internal/Sensors/OBNAltimeterData.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "NetworkRest/OBNDiagnosisServices.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

constexpr std::int32_t kCompassNeedsCalibrationState = 4;
constexpr double kStandardGravity = 9.81;

// Seconds since boot do not jump when the wall clock is corrected, so the difference of two
// readings is usable as a time step.
double now() { return platform::clock().secondsSinceBoot(); }

// Seconds since `previous`, which becomes now.
float stepSince(double& previous) {
    // The clock is read once, so the end of this step is exactly the start of the next. The
    // subtraction is done in double and only the small difference is narrowed: from 100.000 to
    // 100.005 it returns 0.005.
    const double current = now();
    const auto dt = static_cast<float>(current - previous);
    previous = current;
    return dt;
}

// A free function has no instance to work on, so poses go to the delegate of the shared manager,
// whichever instance registered the callback.
void forwardDeadReckonedPose(float x, float y, float yaw) {
    auto delegate = OBNMotionManager::sharedManager()->delegate;
    if (delegate) delegate->updateFromDeadReckoningWithX(x, y, yaw);
}

platform::Value::Dictionary vectorValue(const platform::Vector3& vector) {
    return {{"x", vector.x}, {"y", vector.y}, {"z", vector.z}};
}

// The device-motion sample as notification user info.
platform::Value::Dictionary deviceMotionValue(const platform::DeviceMotion& motion) {
    return {{"timestamp", motion.timestamp},
            {"attitude",
             platform::Value::Dictionary{
                 {"roll", motion.attitude.roll}, {"pitch", motion.attitude.pitch}, {"yaw", motion.attitude.yaw}}},
            {"rotationRate", vectorValue(motion.rotationRate)},
            {"gravity", vectorValue(motion.gravity)},
            {"userAcceleration", vectorValue(motion.userAcceleration)},
            {"magneticField", vectorValue(motion.magneticField.field)}};
}

}  // namespace

// The delegate is set here and not in the constructor, because a shared_ptr to the manager exists
// only after make_shared returns. An instance made elsewhere gets no headings until its location
// manager is given a delegate.
std::shared_ptr<OBNMotionManager> OBNMotionManager::sharedManager() {
    static const std::shared_ptr<OBNMotionManager> shared = [] {
        auto manager = std::make_shared<OBNMotionManager>();
        manager->locationManager->setDelegate(manager);
        return manager;
    }();
    return shared;
}

OBNMotionManager::OBNMotionManager()
    : motionManager(platform::MotionManager::make()),
      altimeter(platform::Altimeter::make()),
      locationManager(platform::LocationManager::make()),
      referenceFrame(static_cast<std::uint32_t>(platform::AttitudeReferenceFrame::xArbitraryCorrectedZVertical)),
      deviceMotionDate_(now()) {
    // Without a filter small heading changes are delivered too; each heading also carries a
    // magnetic field sample for the core.
    locationManager->setHeadingFilter(platform::kHeadingFilterNone);
}

// The building identifier is ignored: the sensors start the same way for every building.
void OBNMotionManager::startOnBuilding(const std::string&) { start(); }

void OBNMotionManager::start() {
    ios_Pedometer(motionManager->isGyroAvailable());
    ios_Altimeter();
    ios_setMotionMode(false);
    locationManager->startUpdatingHeading();
    startDeviceMotionUpdates();
    sentYaw = 0.0f;
    computedYaw = 0.0f;
    computedYawWithRotation = 0.0f;
    // The four streams sent to the core measure their first step from here, so a pause between
    // stop() and start() is not passed on as one long step. The handlers run on the main queue, so
    // when start() is called there, none can run before this line.
    gyroMeasureDate = accMeasureDate = magMeasureDate = barometerMeasureDate = now();
}

void OBNMotionManager::startDeviceMotionUpdates() {
    // Without device motion nothing below is started, gyroscope, accelerometer and altimeter
    // included; heading updates begun by start() go on.
    if (!motionManager->isDeviceMotionAvailable()) {
        OBNConsole::write("DEVICE MOTION NOT AVAILABLE");
        return;
    }
    motionManager->setDeviceMotionUpdateInterval(kDeviceMotionInterval);
    // With the old records gone, lastDeviceMotionData() returns nothing until the first new sample
    // arrives.
    deviceMotionMeasures.clear();
    gyroMeasureDate = now();
    auto main = platform::DispatchQueue::main();
    // The closures must not own the manager, which itself owns the sensor services that keep them.
    // A sample that arrives after the manager is gone is dropped, and so is every sample if the
    // manager was not created through a shared_ptr.
    std::weak_ptr<OBNMotionManager> weak = weak_from_this();
    motionManager->startGyroUpdates(
        main, [weak](std::optional<platform::GyroData> data, std::optional<platform::Error> error) {
            auto self = weak.lock();
            if (self && data && !error) self->handleGyro(*data);
        });
    motionManager->startAccelerometerUpdates(
        main, [weak](std::optional<platform::AccelerometerData> data, std::optional<platform::Error> error) {
            auto self = weak.lock();
            if (self && data && !error) self->handleAccelerometer(*data);
        });
    motionManager->startDeviceMotionUpdates(
        static_cast<platform::AttitudeReferenceFrame>(referenceFrame), main,
        [weak](std::optional<platform::DeviceMotion> motion, std::optional<platform::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                OBNConsole::write("An error occurred when getting device motion data: " +
                                  error->localizedDescription());
            } else if (motion) {
                self->handleDeviceMotion(*motion);
            }
        });
    if (platform::Altimeter::isRelativeAltitudeAvailable()) {
        altimeter->startRelativeAltitudeUpdates(
            main, [weak](std::optional<platform::AltitudeData> data, std::optional<platform::Error> error) {
                auto self = weak.lock();
                if (!self) return;
                // Data is used even if an error comes with it, unlike the gyroscope and
                // accelerometer callbacks, where an error drops the sample.
                if (data) {
                    self->handleAltitude(*data);
                } else if (error) {
                    OBNConsole::write("Error retrieving barometer data");
                }
            });
    }
}

// Leaves the kept records and the core's state alone, so the last sample can still be read; dead
// reckoning has its own stop.
void OBNMotionManager::stop() {
    stopDeviceMotionMeasure();
    locationManager->stopUpdatingHeading();
}

// Each stream is checked separately, so this may be called when none or only some of them are
// running.
void OBNMotionManager::stopDeviceMotionMeasure() {
    if (motionManager->isDeviceMotionAvailable() && motionManager->isDeviceMotionActive()) {
        motionManager->stopDeviceMotionUpdates();
    }
    if (motionManager->isAccelerometerAvailable() && motionManager->isAccelerometerActive()) {
        motionManager->stopAccelerometerUpdates();
    }
    if (motionManager->isGyroAvailable() && motionManager->isGyroActive()) motionManager->stopGyroUpdates();
    altimeter->stopRelativeAltitudeUpdates();
}

// Initialises dead reckoning in the core first and registers the receiver of its poses second.
void OBNMotionManager::initDeadReckoning() {
    ios_initDeadReckoning();
    ios_setDeadReckoningCallback(&forwardDeadReckonedPose);
}

void OBNMotionManager::stopDeadReckoning() { ios_stopDeadReckoning(); }

void OBNMotionManager::setServerPose(float x, float y, float yaw) { ios_setServerPose(x, y, yaw); }

void OBNMotionManager::handleGyro(const platform::GyroData& data) {
    const auto& rate = data.rotationRate;
    ios_sendGyro({static_cast<float>(rate.x), static_cast<float>(rate.y), static_cast<float>(rate.z)},
                 stepSince(gyroMeasureDate));
}

void OBNMotionManager::handleAccelerometer(const platform::AccelerometerData& data) {
    // The core wants m/s² with a device lying face up reading about +9.81 on z.
    const auto& g = data.acceleration;
    // The platform reports multiples of g, with about -1 on z for a device lying face up: -1 *
    // -9.81 gives +9.81. The one negative factor both scales and flips each axis.
    ios_sendAcc({static_cast<float>(g.x * -kStandardGravity), static_cast<float>(g.y * -kStandardGravity),
                 static_cast<float>(g.z * -kStandardGravity)},
                stepSince(accMeasureDate));
}

bool OBNMotionManager::isStoreInternalDataAvailable() {
    return OBNDiagnosisServices::sharedManager().isStoreInternalDataAvailable();
}

void OBNMotionManager::handleDeviceMotion(const platform::DeviceMotion& motion) {
    auto record = std::make_shared<const OBNDeviceMotion>(motion);
    // The nested dictionaries are built only while the diagnosis switch is on, as this runs for
    // each sample, up to 200 times a second.
    if (isStoreInternalDataAvailable()) {
        platform::NotificationCenter::defaultCenter().post(
            "OBNDeviceMotionMeasuredNotification", nullptr,
            {{"deviceMotion", deviceMotionValue(motion)},
             {"timestamp", OBNSecondsSince1970(record->timestamp)},
             {"referenceFrame", static_cast<std::int64_t>(referenceFrame)}});
    }
    // The newest record goes to the back before trimming, so the 201st push drops the oldest and
    // back() is always the latest sample.
    deviceMotionMeasures.push_back(record);
    while (deviceMotionMeasures.size() > kDeviceMotionRecordsKept) deviceMotionMeasures.pop_front();
    const float dt = stepSince(deviceMotionDate_);
    const double pitch = motion.attitude.pitch;
    // Adds the turn made during this step: with the device flat (pitch 0) only the z rate counts,
    // with it upright (pitch π/2) only the y rate. At pitch 0 a rate of 1 rad/s over 0.005 s adds
    // 0.005 rad. The sum is not wrapped to ±π.
    sentYaw +=
        static_cast<float>(dt * (motion.rotationRate.z * std::cos(pitch) + motion.rotationRate.y * std::sin(pitch)));
}

void OBNMotionManager::handleAltitude(const platform::AltitudeData& data) {
    auto& buffer = OBNSensorsBuffer::sharedBuffer();
    buffer.barometerReading = std::make_shared<const OBNBarometerData>(
        OBNBarometerData::initFromCMAltitudeWithPressure(data.pressure, data.timestamp));
    ios_sendPressure(static_cast<std::uint64_t>(data.timestamp), static_cast<float>(data.pressure),
                     stepSince(barometerMeasureDate));
    // Read back only after the pressure was sent, so that the core has been given this sample
    // before its altimeter values are fetched.
    buffer.altimeterReading = createAltimeterData();
}

std::shared_ptr<OBNAltimeterData> OBNMotionManager::createAltimeterData() {
    std::vector<float> values = ios_getDataAltimeter();
    // Pads a shorter answer from the core with zeros, which keeps the four reads below in bounds.
    values.resize(4, 0.0f);
    auto seconds = static_cast<std::int64_t>(platform::clock().secondsSince1970());
    return std::make_shared<OBNAltimeterData>(seconds, values[0], values[1], values[2], values[3]);
}

void OBNMotionManager::didUpdateHeading(platform::LocationManager&, const platform::Heading& heading) {
    // Taken before the accuracy is judged, so a rejected heading moves the date too and the next
    // accepted one counts its step from there.
    const float dt = stepSince(magMeasureDate);
    const std::int32_t level = calculateAccuracyRangeFromAccuracy(static_cast<float>(heading.headingAccuracy));
    if (level == -1) {
        if (delegate) delegate->updateState(kCompassNeedsCalibrationState);
    } else {
        ios_sendMagneticField(
            {static_cast<float>(heading.x), static_cast<float>(heading.y), static_cast<float>(heading.z)}, level, dt);
    }
    // Stored even when the accuracy was rejected, so completeDataInMessage() sends the latest
    // field values whatever their quality.
    OBNSensorsBuffer::sharedBuffer().magnetometerReading =
        std::make_shared<const OBNMagnetometerData>(OBNMagnetometerData{heading});
    double radians = heading.trueHeading * std::numbers::pi / 180.0;
    // Brings 0 to 360° into the range above -π up to π: 270° is 4.712 rad and becomes -1.571,
    // while 180° stays at π.
    if (radians > std::numbers::pi) radians -= 2.0 * std::numbers::pi;
    yaw = static_cast<float>(radians);
}

std::int32_t OBNMotionManager::calculateAccuracyRangeFromAccuracy(float accuracy) {
    if (accuracy < 0.0f) return -1;
    if (accuracy <= 30.0f) return 3;
    if (accuracy <= 45.0f) return 2;
    if (accuracy <= 60.0f) return 1;
    if (accuracy <= 90.0f) return 0;
    return -1;
}

std::optional<platform::DeviceMotion> OBNMotionManager::lastDeviceMotionData() const {
    if (deviceMotionMeasures.empty()) return std::nullopt;
    return deviceMotionMeasures.back()->deviceMotion;
}

std::shared_ptr<const OBNDeviceMotion> OBNMotionManager::lastOBNDeviceMotionData() const {
    return deviceMotionMeasures.empty() ? nullptr : deviceMotionMeasures.back();
}

void OBNMotionManager::removeDataSince(OBNDate date) {
    std::erase_if(deviceMotionMeasures, [date](const auto& record) { return record->timestamp <= date; });
}

void OBNMotionManager::completeDataInMessage(OBNMOrbenaMessage* message) {
    OBNMSet* set = message->mutable_set();
    const auto& buffer = OBNSensorsBuffer::sharedBuffer();
    if (platform::Altimeter::isRelativeAltitudeAvailable()) {
        // A device with a barometer but no reading yet still gets the field, set to 0; a device
        // without one gets no barometer entry here.
        set->mutable_barometer()->set_pressure(buffer.barometerReading ? buffer.barometerReading->pressure : 0.0f);
    }
    if (motionManager->isMagnetometerAvailable()) {
        OBNMMagnetometerReading* magnetometer = set->mutable_magnetometer();
        const auto& reading = buffer.magnetometerReading;
        magnetometer->set_x(reading ? static_cast<float>(reading->heading.x) : 0.0f);
        magnetometer->set_y(reading ? static_cast<float>(reading->heading.y) : 0.0f);
        magnetometer->set_z(reading ? static_cast<float>(reading->heading.z) : 0.0f);
    }
    // The core is asked at the moment of the tick, and the same record is parked in the buffer and
    // copied into the message, so both agree.
    auto pedometer = std::make_shared<const OBNPedometerData>(OBNPedometerData::fromCoreData(ios_getData()));
    OBNSensorsBuffer::sharedBuffer().pedometerReading = pedometer;
    OBNMPedometerReading* reading = set->mutable_pedometer();
    reading->set_x(pedometer->x);
    reading->set_y(pedometer->y);
    reading->set_yaw(pedometer->yaw);
    // OBNMotionDetector::completeDataInMessage() writes this same field, so for one message the
    // later call decides its value.
    reading->set_motionprob(pedometer->motionProb);
    // The angle is written only when the core flags north as correct; otherwise no compass entry
    // is made here.
    if (pedometer->flagNorthCorrectnes == 1.0f) set->mutable_compass()->set_angle(pedometer->north);
    OBNMAltimeterReading* altimeterReading = set->mutable_altimeter();
    if (buffer.altimeterReading) buffer.altimeterReading->populateCoreMessage(altimeterReading);
}
