// motion-synth: writes a synthetic inertial stream as CSV on standard output.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "CommandLine.h"
#include "Presets.h"

namespace {

// Turns three options into a scenario, has the whole stream synthesized in memory and prints it as
// one CSV row per sample. Everything from parsing to printing runs inside one try block, so a bad
// number, an unknown option or a failure in the synthesis ends in the same refusal with the usage
// text. That text is built at run time from the library's preset names, so the help lists the
// scenarios that exist.
std::string usage() {
    std::string text =
        "usage: motion-synth [--scenario NAME] [--rate HZ] [--seed N]\n"
        "Writes a synthetic inertial stream with its ground truth as CSV on standard output: one row per\n"
        "sample (accelerometer, gyroscope, magnetometer, attitude, pressure, activity, steps, position).\n"
        "  --scenario NAME  the motion played (default tour):";
    for (const auto& n : motionsynth::presetNames()) text += " " + n;
    text +=
        "\n"
        "  --rate HZ        samples a second, 50 to 200 (default 100)\n"
        "  --seed N         the noise's seed (default 1)\n"
        "  -h, --help       this text\n"
        "example: motion-synth --scenario tour --rate 50 > tour.csv\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, usage())) return 0;
    std::string scenario = "tour";
    double rate = 100;
    unsigned long long seed = 1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // The name is checked before the value, so an unknown last argument is reported as
            // unknown and not as lacking a value. All three options take one, so the loop moves in
            // pairs.
            if (arg != "--scenario" && arg != "--rate" && arg != "--seed")
                throw std::invalid_argument("unknown option: " + arg);
            if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
            const std::string value = argv[++i];
            if (arg == "--scenario")
                scenario = value;
            else if (arg == "--rate")
                rate = std::stod(value);
            else
                seed = std::stoull(value);
        }
        // Checked after the loop, so the default passes the same test; 50 and 200 themselves are
        // accepted.
        if (rate < 50 || rate > 200) throw std::invalid_argument("rate must be 50 to 200 Hz");
        // Done before the header is printed, so a failure here leaves standard output empty.
        const auto samples = motionsynth::synthesize(motionsynth::presetScenario(scenario, rate, seed));
        // The 23 names must stay in step with the 23 conversions and arguments of the row below.
        std::printf(
            "time,dt,ax,ay,az,gx,gy,gz,mx,my,mz,qx,qy,qz,qw,pressure_kpa,activity,moving,steps,heading,x,y,height\n");
        for (const auto& s : samples)
            std::printf(
                "%.5f,%.6f,%.5f,%.5f,%.5f,%.6f,%.6f,%.6f,%.3f,%.3f,%.3f,%.6f,%.6f,%.6f,%.6f,%.5f,%s,%d,%d,%.5f,%.3f,%."
                "3f,%.3f\n",
                s.time, s.dt, s.acc[0], s.acc[1], s.acc[2], s.gyro[0], s.gyro[1], s.gyro[2], s.mag[0], s.mag[1],
                s.mag[2], s.attitude[0], s.attitude[1], s.attitude[2], s.attitude[3], s.pressure,
                motionsynth::activityName(s.activity).c_str(), s.onFootMoving ? 1 : 0, s.steps, s.heading, s.x, s.y,
                s.height);
    } catch (const std::exception& e) {
        return command_line::refuse("motion-synth", e.what(), usage());
    }
    return 0;
}
