// Fuzz target of the sensor recording reader: every input is one recording file (JSON lines).
#include <sstream>
#include <string>

#include "FuzzDriver.h"
#include "platform/sensors/SensorRecording.h"

// Line breaks inside the raw string separate the records, so it must not be re-indented or joined.
// It also includes an empty line and two records with the same time.
std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // Every kind once, with optional members present and absent.
    const std::string recording = R"({"t": 0.0, "kind": "authorization", "status": 4, "accuracy": 1}
{"t": 0.5, "kind": "location", "latitude": 40.47, "longitude": -3.56, "horizontalAccuracy": 8, "altitude": 610, "speed": 1.2}

{"t": 0.5, "kind": "heading", "magneticHeading": 270, "headingAccuracy": 15, "field": [20, -3, -41]}
{"t": 1.0, "kind": "beacons", "beacons": [{"uuid": "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615", "major": 1, "minor": 2, "rssi": -70, "proximity": 2}]}
{"t": 1.25, "kind": "deviceMotion", "rotationRate": [0, 0, 0.3], "gravity": [0, 0, -1], "pitch": 0.1, "quaternion": [1, 0, 0, 0], "magneticFieldAccuracy": 2}
{"t": 1.3, "kind": "gyro", "rotationRate": [0.1, 0.2, 0.3]}
{"t": 1.4, "kind": "accelerometer", "acceleration": [0, 0, -1]}
{"t": 1.5, "kind": "altitude", "relativeAltitude": 0.4, "pressure": 101.3}
{"t": 2.0, "kind": "bluetooth", "state": 4}
)";
    // The second seed is an empty recording.
    return {{recording.begin(), recording.end()}, {}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The explicit length keeps zero bytes inside the input and also works for an empty one; the
    // data has no terminator to rely on.
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::string problem;
    // Neither the result nor the problem text is checked, since a malformed recording is an
    // ordinary input here. Passing the string still exercises the code that describes the problem.
    platform::SensorRecording::read(input, &problem);
    return 0;
}
