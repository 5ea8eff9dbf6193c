#pragma once
// A raw-sensor walk as a sensor recording (one JSON line per sample, as the platform plays them),
// optionally with truth lines {"t", "kind": "truth", "floor", "x", "y"}: where the walker was, by the
// model's floor id and in the model's metres (x right, y up). The reader splits the truth off and
// hands the rest to the platform's recording.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RawSensorWalk.h"
#include "platform/sensors/SensorRecording.h"

namespace sensorwalk {

// Motion lines are written at the gyroscope's and accelerometer's rate.
inline constexpr double kRecordedMotionIntervalSeconds = 0.01;

struct TruthLine {
    double t = 0.0;
    std::int64_t floorId = 0;
    double x = 0.0;
    double y = 0.0;
};

struct RecordedWalk {
    platform::SensorRecording recording;
    std::vector<TruthLine> truth;  // in the order written, possibly none
    // One line for the reader's user when the recording will mislead the kit: device motion without
    // the gyroscope or accelerometer lines the kit counts steps from.
    std::optional<std::string> warning;
};

// Lines in time order: motion every 10 ms, compass every 100 ms, then each second the altitude, the
// beacon scan, a fix when there is one and (when asked) the truth.
void writeSensorRecording(std::ostream& out, const RawSensorWalk& walk, const std::string& proximityUuid,
                          bool withTruth);

// Nothing, with the line and the reason in `problem`, when any line is malformed.
std::optional<RecordedWalk> readRecordedWalk(std::istream& input, std::string* problem = nullptr);
std::optional<RecordedWalk> loadRecordedWalk(const std::filesystem::path& file, std::string* problem = nullptr);

}  // namespace sensorwalk
