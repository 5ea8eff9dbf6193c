/*
 * Turns a simulated walk into JSON lines and reads such lines back. Writing is one loop over 10 ms
 * ticks that samples the walk through the feed functions, with compass lines on every tenth tick
 * and scan, altitude and truth lines on every hundredth. Reading makes one pass over the text,
 * keeps the truth lines in a list of their own and gives the rest to the platform's reader. A bad
 * truth line is signalled by an exception that is caught here, so the caller gets an empty
 * optional and a message.
 */
#include "SensorWalkRecording.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "SensorWalkFeeds.h"

namespace sensorwalk {

namespace {

using nlohmann::json;

// Readings keep five decimals, well below any sensor's noise, so lines stay short.
double rounded(double value) { return std::round(value * 1e5) / 1e5; }
json vector3(const platform::Vector3& v) { return json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

// Takes the fields by value so the time and kind can be added to the caller's temporary. The time
// is written unrounded, and dump() without an indent keeps the sample on a single line.
void writeLine(std::ostream& out, double t, const char* kind, json fields) {
    fields["t"] = t;
    fields["kind"] = kind;
    out << fields.dump() << '\n';
}

// One motion sample becomes three lines with the same time, so the gyroscope and accelerometer
// lines agree with the device-motion line they come from.
void writeMotion(std::ostream& out, const RawSensorWalk& walk, double t) {
    const platform::DeviceMotion motion = deviceMotionAt(walk, t);
    const auto& q = motion.attitude.quaternion;
    writeLine(out, t, "deviceMotion",
              {{"rotationRate", vector3(motion.rotationRate)},
               {"gravity", vector3(motion.gravity)},
               {"userAcceleration", vector3(motion.userAcceleration)},
               {"magneticField", vector3(motion.magneticField.field)},
               {"magneticFieldAccuracy", static_cast<int>(motion.magneticField.accuracy)},
               {"roll", rounded(motion.attitude.roll)},
               {"pitch", rounded(motion.attitude.pitch)},
               {"yaw", rounded(motion.attitude.yaw)},
               {"quaternion", json::array({rounded(q.x), rounded(q.y), rounded(q.z), rounded(q.w)})}});
    writeLine(out, t, "gyro", {{"rotationRate", vector3(motion.rotationRate)}});
    // An accelerometer does not separate gravity from the walker's own movement, so its line
    // carries the sum of both.
    const platform::Vector3 total{motion.gravity.x + motion.userAcceleration.x,
                                  motion.gravity.y + motion.userAcceleration.y,
                                  motion.gravity.z + motion.userAcceleration.z};
    writeLine(out, t, "accelerometer", {{"acceleration", vector3(total)}});
}

void writeHeading(std::ostream& out, const RawSensorWalk& walk, double t) {
    const platform::Heading heading = headingAt(walk, t);
    writeLine(out, t, "heading",
              {{"magneticHeading", rounded(heading.magneticHeading)},
               {"trueHeading", rounded(heading.trueHeading)},
               {"headingAccuracy", heading.headingAccuracy},
               {"field", vector3({heading.x, heading.y, heading.z})}});
}

// The scan and fix of second `t`, written a moment before it as the walk driver reports them.
void writeScan(std::ostream& out, const RawSensorWalk& walk, double t, const std::string& proximityUuid) {
    // Second 5 is reported at 4.999 and second 0 at 0, never at a negative time. The feeds are
    // still asked for `t` itself, because 4.999 would fall into second 4.
    const double reportedAt = std::max(0.0, t - kScanLeadSeconds);
    // Starting from an array makes a second without beacons write an empty list instead of null.
    json beacons = json::array();
    for (const platform::Beacon& beacon : beaconsAt(walk, t, proximityUuid)) {
        beacons.push_back({{"uuid", beacon.uuid},
                           {"major", beacon.major},
                           {"minor", beacon.minor},
                           {"rssi", beacon.rssi},
                           {"accuracy", rounded(beacon.accuracy)},
                           {"proximity", static_cast<int>(beacon.proximity)}});
    }
    writeLine(out, reportedAt, "beacons", {{"beacons", beacons}});
    if (const auto fix = fixAt(walk, t)) {
        // Coordinates are not rounded like the other readings: five decimals of a degree of
        // latitude are steps of about a metre.
        writeLine(out, reportedAt, "location",
                  {{"latitude", fix->coordinate.latitude},
                   {"longitude", fix->coordinate.longitude},
                   {"horizontalAccuracy", fix->horizontalAccuracy}});
    }
}

// These lines carry the time of the second itself, without the lead that the scan and fix get.
void writeSecond(std::ostream& out, const RawSensorWalk& walk, double t, bool withTruth) {
    const platform::AltitudeData altitude = altitudeAt(walk, t);
    writeLine(out, t, "altitude",
              {{"relativeAltitude", rounded(altitude.relativeAltitude)}, {"pressure", rounded(altitude.pressure)}});
    if (withTruth) {
        const RawWalkSecond& second = walk.secondAt(t);
        writeLine(out, t, "truth",
                  {{"floor", second.floorId}, {"x", rounded(second.pose.x)}, {"y", rounded(second.pose.y)}});
    }
}

// A type of its own lets the reader catch exactly the faults found in truth lines and nothing
// else.
struct BadTruth : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The type is checked before the value is taken, since get<double>() on a string or null would
// throw a JSON exception that the reader does not catch.
double finite(const json& line, const char* key) {
    const auto found = line.find(key);
    if (found == line.end() || !found->is_number() || !std::isfinite(found->get<double>())) {
        throw BadTruth(std::string("truth needs a finite number \"") + key + "\"");
    }
    return found->get<double>();
}

TruthLine truthOf(const json& line) {
    TruthLine truth{finite(line, "t"), 0, finite(line, "x"), finite(line, "y")};
    const double floor = finite(line, "floor");
    // Whole numbers up to 2^53, about 9.007e15, are exact in a double, so below this limit the
    // cast loses nothing and cannot overflow. A floor of 3.0 passes, 3.5 is refused.
    if (floor != std::floor(floor) || std::abs(floor) > 9.0e15) throw BadTruth("truth needs a whole \"floor\"");
    truth.floorId = static_cast<std::int64_t>(floor);
    return truth;
}

}  // namespace

void writeSensorRecording(std::ostream& out, const RawSensorWalk& walk, const std::string& proximityUuid,
                          bool withTruth) {
    // Rounded rather than truncated, because 0.1 / 0.01 in binary fractions may land just under
    // 10. The results are 10 ticks per heading and 100 per second.
    const auto motionPerHeading =
        static_cast<std::uint64_t>(std::lround(kHeadingIntervalSeconds / kRecordedMotionIntervalSeconds));
    const auto motionPerSecond =
        static_cast<std::uint64_t>(std::lround(kScanIntervalSeconds / kRecordedMotionIntervalSeconds));
    // A walk of 12 s gives 1200 ticks, the last at 11.99; the end itself gets no sample.
    const auto ticks = static_cast<std::uint64_t>(std::lround(walk.duration() / kRecordedMotionIntervalSeconds));
    for (std::uint64_t tick = 0; tick < ticks; ++tick) {
        // A division, not a running sum, keeps the times exact to the printed digit.
        const double t = static_cast<double>(tick) / static_cast<double>(motionPerSecond);
        // The scan comes first because its lines are stamped just before `t`; after the motion
        // lines they would break the time order.
        if (tick % motionPerSecond == 0) writeScan(out, walk, t, proximityUuid);
        writeMotion(out, walk, t);
        if (tick % motionPerHeading == 0) writeHeading(out, walk, t);
        if (tick % motionPerSecond == 0) writeSecond(out, walk, t, withTruth);
    }
}

namespace {

// Looks only at which kinds occurred. Without device motion there is nothing to warn of, and when
// both step streams are absent the text names them as "gyro or accelerometer".
std::optional<std::string> stepStreamsWarning(const std::map<std::string, std::size_t>& linesOfKind) {
    const auto count = [&](const char* kind) {
        const auto found = linesOfKind.find(kind);
        return found == linesOfKind.end() ? std::size_t{0} : found->second;
    };
    if (count("deviceMotion") == 0) return std::nullopt;
    std::string missing;
    for (const char* kind : {"gyro", "accelerometer"}) {
        if (count(kind) == 0) missing += std::string(missing.empty() ? "" : " or ") + kind;
    }
    if (missing.empty()) return std::nullopt;
    return "the recording has device-motion lines but no " + missing +
           " lines: the kit counts steps from the gyroscope and accelerometer, so its positions may be far off";
}

}  // namespace

std::optional<RecordedWalk> readRecordedWalk(std::istream& input, std::string* problem) {
    // Truth lines become blank lines for the platform's reader, so its line numbers stay right.
    RecordedWalk walk;
    std::stringstream sensors;
    std::string text;
    std::size_t lineNumber = 0;
    std::map<std::string, std::size_t> linesOfKind;
    while (std::getline(input, text)) {
        ++lineNumber;
        // With exceptions off, text that is not JSON yields a discarded value, which is no object.
        // Such a line is passed on unchanged for the platform's reader to judge.
        const json line = json::parse(text, nullptr, false);
        if (line.is_object() && line.contains("kind") && line["kind"].is_string()) {
            ++linesOfKind[line["kind"].get<std::string>()];
            if (line["kind"] == "truth") {
                try {
                    walk.truth.push_back(truthOf(line));
                } catch (const BadTruth& failure) {
                    if (problem)
                        *problem = "sensor recording line " + std::to_string(lineNumber) + ": " + failure.what();
                    // The first bad truth line ends the reading, and the truths collected so far
                    // are dropped with `walk`.
                    return std::nullopt;
                }
                text.clear();
            }
        }
        sensors << text << '\n';
    }
    auto recording = platform::SensorRecording::read(sensors, problem);
    if (!recording) return std::nullopt;
    walk.recording = std::move(*recording);
    walk.warning = stepStreamsWarning(linesOfKind);
    return walk;
}

std::optional<RecordedWalk> loadRecordedWalk(const std::filesystem::path& file, std::string* problem) {
    std::ifstream input(file);
    if (!input) {
        if (problem) *problem = "cannot open sensor recording " + file.string();
        return std::nullopt;
    }
    return readRecordedWalk(input, problem);
}

}  // namespace sensorwalk
