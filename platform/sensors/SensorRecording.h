#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A recorded sensor stream: one JSON object per line, each with "t" (seconds from the start,
// never decreasing) and "kind" (location, heading, beacons, deviceMotion, gyro, accelerometer,
// altitude, bluetooth, authorization) plus that kind's fields. Playing it feeds the hardware
// sources at those times on the main queue, stamping each sample with the time it plays.
class SensorRecording {
public:
    // Nothing, with the line and the reason in `problem`, when any line is malformed.
    static std::optional<SensorRecording> read(std::istream& input, std::string* problem = nullptr);
    static std::optional<SensorRecording> load(const std::filesystem::path& file, std::string* problem = nullptr);

    std::size_t size() const { return events_.size(); }
    double duration() const { return events_.empty() ? 0.0 : events_.back().at; }

    // Schedules every event on the main queue, `t` seconds from now.
    void play() const;

private:
    struct Event {
        double at;
        std::function<void()> feed;
    };
    std::vector<Event> events_;
};

}  // namespace platform
