// motion-synth: writes a synthetic inertial stream as CSV on standard output.
//   motion-synth [--scenario tour] [--rate 100] [--seed 1]

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Presets.h"

namespace {
void usage() {
    std::cerr << "usage: motion-synth [--scenario NAME] [--rate HZ (50..200)] [--seed N]\nscenarios:";
    for (const auto& n : motionsynth::presetNames()) std::cerr << ' ' << n;
    std::cerr << '\n';
}
}  // namespace

int main(int argc, char** argv) {
    std::string scenario = "tour";
    double rate = 100;
    unsigned long long seed = 1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
            const std::string value = argv[++i];
            if (arg == "--scenario")
                scenario = value;
            else if (arg == "--rate")
                rate = std::stod(value);
            else if (arg == "--seed")
                seed = std::stoull(value);
            else
                throw std::invalid_argument("unknown option " + arg);
        }
        if (rate < 50 || rate > 200) throw std::invalid_argument("rate must be 50 to 200 Hz");
        const auto samples = motionsynth::synthesize(motionsynth::presetScenario(scenario, rate, seed));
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
        std::cerr << "motion-synth: " << e.what() << '\n';
        usage();
        return 2;
    }
    return 0;
}
