/*
 * Turns a recording of JSON lines into a list of timed callbacks and replays them into the shared
 * hardware objects. While reading, each line's "kind" selects a builder, which checks the fields
 * it uses and returns a closure holding the prepared values. Nothing reaches the hardware until
 * play() schedules those closures, so a malformed line is reported before any event takes effect.
 * The helpers signal bad input by throwing, and read() turns that into the problem text and an
 * empty result.
 */
#include "platform/sensors/SensorRecording.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"

namespace platform {

namespace {

using nlohmann::json;

// Thrown inside one line's reading; becomes the load's problem text.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The type test comes first because get<double>() throws on a value that is not a number, which
// would replace the clearer message of the caller.
bool isFiniteNumber(const json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// A key without a fallback is required. The fallback covers an absent key only: a key that is
// present with a null or text value is still an error.
double number(const json& object, const char* key, std::optional<double> fallback = std::nullopt) {
    const auto found = object.find(key);
    if (found == object.end()) {
        if (fallback) return *fallback;
        throw BadLine(std::string("missing \"") + key + "\"");
    }
    if (!isFiniteNumber(*found)) throw BadLine(std::string("\"") + key + "\" is not a finite number");
    return found->get<double>();
}

// Exactly `count` finite numbers under `key`; nothing when the key is absent.
std::optional<std::vector<double>> numbers(const json& object, const char* key, std::size_t count) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (!found->is_array() || found->size() != count || !std::all_of(found->begin(), found->end(), isFiniteNumber)) {
        throw BadLine(std::string("\"") + key + "\" must hold " + std::to_string(count) + " numbers");
    }
    return found->get<std::vector<double>>();
}

// Reads through number(), so the key is required. The whole-number and range checks run on the
// double, before the cast, so the cast cannot overflow: 3.0 is accepted as 3, while 2.5 fails
// because its floor is 2.
int integer(const json& object, const char* key, int low, int high) {
    const double value = number(object, key);
    if (value != std::floor(value) || value < low || value > high) {
        throw BadLine(std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high));
    }
    return static_cast<int>(value);
}

// An absent key gives (0, 0, 0), but a list of the wrong length or with a non-number still throws.
Vector3 vector3(const json& object, const char* key) {
    const auto axes = numbers(object, key, 3);
    if (!axes) return {};
    return {(*axes)[0], (*axes)[1], (*axes)[2]};
}

// Locations, headings and beacons are stamped with wall time; motion, gyroscope, accelerometer and
// altitude samples with seconds since boot. The two must not be mixed up when a new kind is added.
double wallNow() { return clock().secondsSince1970(); }
double bootNow() { return clock().secondsSinceBoot(); }

std::function<void()> locationFeed(const json& line) {
    Location fix;
    fix.coordinate = {number(line, "latitude"), number(line, "longitude")};
    // The limits themselves are valid: latitude 90 and longitude -180 pass, latitude 90.5 does
    // not.
    if (std::abs(fix.coordinate.latitude) > 90 || std::abs(fix.coordinate.longitude) > 180) {
        throw BadLine("coordinate out of range");
    }
    fix.altitude = number(line, "altitude", 0.0);
    fix.horizontalAccuracy = number(line, "horizontalAccuracy");
    fix.verticalAccuracy = number(line, "verticalAccuracy", -1.0);
    fix.course = number(line, "course", -1.0);
    fix.speed = number(line, "speed", -1.0);
    // The closure owns its copy of the fix and is mutable so that it can stamp that copy when it
    // runs. Stamping outside the closure would record the time of loading instead.
    return [fix]() mutable {
        fix.timestamp = wallNow();
        LocationHardware::shared().updateLocations({fix});
    };
}

std::function<void()> headingFeed(const json& line) {
    Heading heading;
    // The magnetic heading and its accuracy are required; the true heading falls back to -1 and
    // the raw field to zeros.
    heading.magneticHeading = number(line, "magneticHeading");
    heading.trueHeading = number(line, "trueHeading", -1.0);
    heading.headingAccuracy = number(line, "headingAccuracy");
    const Vector3 raw = vector3(line, "field");
    heading.x = raw.x;
    heading.y = raw.y;
    heading.z = raw.z;
    return [heading]() mutable {
        heading.timestamp = wallNow();
        LocationHardware::shared().updateHeading(heading);
    };
}

std::function<void()> beaconsFeed(const json& line) {
    const auto found = line.find("beacons");
    // An empty list is accepted and replays as a ranging result with no beacons.
    if (found == line.end() || !found->is_array()) throw BadLine("\"beacons\" must be a list");
    std::vector<Beacon> beacons;
    for (const auto& entry : *found) {
        // One bad entry throws and so rejects the whole line, not just that beacon.
        if (!entry.is_object() || !entry.contains("uuid") || !entry["uuid"].is_string()) {
            throw BadLine("every beacon needs a text \"uuid\"");
        }
        Beacon beacon;
        beacon.uuid = entry["uuid"].get<std::string>();
        // The range check keeps the cast from wrapping: without it, 65536 would silently become 0.
        beacon.major = static_cast<std::uint16_t>(integer(entry, "major", 0, 65535));
        beacon.minor = static_cast<std::uint16_t>(integer(entry, "minor", 0, 65535));
        beacon.rssi = integer(entry, "rssi", -127, 0);
        beacon.accuracy = number(entry, "accuracy", -1.0);
        beacon.proximity = static_cast<Proximity>(entry.contains("proximity") ? integer(entry, "proximity", 0, 3) : 0);
        beacons.push_back(std::move(beacon));
    }
    return [beacons]() mutable {
        // Each beacon reads the clock separately, so stamps within one result may differ slightly.
        for (auto& beacon : beacons) beacon.timestamp = wallNow();
        LocationHardware::shared().rangeBeacons(beacons);
    };
}

std::function<void()> deviceMotionFeed(const json& line) {
    DeviceMotion sample;
    sample.rotationRate = vector3(line, "rotationRate");
    sample.gravity = vector3(line, "gravity");
    sample.userAcceleration = vector3(line, "userAcceleration");
    sample.magneticField.field = vector3(line, "magneticField");
    // When the key is absent, the accuracy keeps its default, uncalibrated.
    if (line.contains("magneticFieldAccuracy")) {
        sample.magneticField.accuracy =
            static_cast<MagneticFieldCalibrationAccuracy>(integer(line, "magneticFieldAccuracy", -1, 2));
    }
    sample.attitude.roll = number(line, "roll", 0.0);
    sample.attitude.pitch = number(line, "pitch", 0.0);
    sample.attitude.yaw = number(line, "yaw", 0.0);
    // Four numbers in the order x, y, z, w. When absent, the identity (0, 0, 0, 1) stays, even if
    // roll, pitch or yaw are given: neither form is computed from the other.
    if (const auto q = numbers(line, "quaternion", 4)) {
        sample.attitude.quaternion = {(*q)[0], (*q)[1], (*q)[2], (*q)[3]};
    }
    return [sample]() mutable {
        sample.timestamp = bootNow();
        MotionHardware::shared().deliverDeviceMotion(sample);
    };
}

// Chooses the builder by exact, case-sensitive name. Fields are read here, outside the returned
// closures, so that their errors surface while the line number is still known.
std::function<void()> feedFor(const std::string& kind, const json& line) {
    if (kind == "location") return locationFeed(line);
    if (kind == "heading") return headingFeed(line);
    if (kind == "beacons") return beaconsFeed(line);
    if (kind == "deviceMotion") return deviceMotionFeed(line);
    if (kind == "gyro") {
        const Vector3 rate = vector3(line, "rotationRate");
        return [rate] { MotionHardware::shared().deliverGyro(GyroData{bootNow(), rate}); };
    }
    if (kind == "accelerometer") {
        const Vector3 acceleration = vector3(line, "acceleration");
        return [acceleration] {
            MotionHardware::shared().deliverAccelerometer(AccelerometerData{bootNow(), acceleration});
        };
    }
    if (kind == "altitude") {
        const double relative = number(line, "relativeAltitude", 0.0);
        const double pressure = number(line, "pressure");
        if (pressure <= 0) throw BadLine("\"pressure\" must be above 0 kPa");
        return [relative, pressure] {
            MotionHardware::shared().deliverAltitude(AltitudeData{bootNow(), relative, pressure});
        };
    }
    if (kind == "bluetooth") {
        // The range is checked before the cast, so a number outside 0 to 5 is refused here and
        // never becomes an enum value.
        const auto state = static_cast<ManagerState>(integer(line, "state", 0, 5));
        return [state] { BluetoothHardware::shared().setState(state); };
    }
    if (kind == "authorization") {
        const auto status = static_cast<AuthorizationStatus>(integer(line, "status", 0, 4));
        // The accuracy is optional and counts as 0 when absent, while the status is required.
        const auto accuracy =
            static_cast<AccuracyAuthorization>(line.contains("accuracy") ? integer(line, "accuracy", 0, 1) : 0);
        return [status, accuracy] { LocationHardware::shared().setAuthorization(status, accuracy); };
    }
    throw BadLine("unknown kind \"" + kind + "\"");
}

}  // namespace

std::optional<SensorRecording> SensorRecording::read(std::istream& input, std::string* problem) {
    SensorRecording recording;
    std::string text;
    std::size_t lineNumber = 0;
    // Starting at zero means a negative first "t" is refused as going backwards. Equal times are
    // allowed, so several samples may share a moment.
    double previous = 0.0;
    while (std::getline(input, text)) {
        ++lineNumber;
        // Blank lines are skipped but still counted, so the reported number matches a text
        // editor's. The "\r" lets blank lines with Windows line endings count as blank.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            const json line = json::parse(text);
            if (!line.is_object()) throw BadLine("not a JSON object");
            const double at = number(line, "t");
            if (at < previous) throw BadLine("\"t\" goes backwards");
            if (!line.contains("kind") || !line["kind"].is_string()) throw BadLine("missing text \"kind\"");
            // Events are appended in time order, which is what lets duration() take the last
            // event's time as the length.
            recording.events_.push_back(Event{at, feedFor(line["kind"].get<std::string>(), line)});
            previous = at;
        } catch (const std::exception& failure) {
            if (problem) *problem = "sensor recording line " + std::to_string(lineNumber) + ": " + failure.what();
            return std::nullopt;
        }
    }
    return recording;
}

std::optional<SensorRecording> SensorRecording::load(const std::filesystem::path& file, std::string* problem) {
    std::ifstream input(file);
    if (!input) {
        if (problem) *problem = "cannot open sensor recording " + file.string();
        return std::nullopt;
    }
    return read(input, problem);
}

void SensorRecording::play() const {
    // Each delay counts from this call, not from the previous event: events at 1.0 and 2.5 run 1.0
    // and 2.5 seconds from now. Calling play() again schedules the whole list again.
    for (const auto& event : events_) DispatchQueue::main().asyncAfter(event.at, event.feed);
}

}  // namespace platform
