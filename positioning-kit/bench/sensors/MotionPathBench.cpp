// The 200 Hz motion path: platform samples through the motion manager's handlers into the
// inertial core (pedometer, attitude, dead reckoning), and the once-a-second tick fill.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/MotionHardware.h"

namespace {

constexpr double kStep = 0.005;  // 200 Hz

// A walker's sway: gravity on z with a 2 Hz bounce, a slow turn.
void deliverOneStep(double t) {
    auto& hardware = platform::MotionHardware::shared();
    // One bounce lasts 0.5 s, which is 100 steps of 0.005 s.
    const double bounce = 0.15 * std::sin(2.0 * 3.14159265358979 * 2.0 * t);
    platform::DeviceMotion motion;
    motion.timestamp = t;
    motion.userAcceleration = {0.02 * std::cos(t), 0.03, bounce};
    motion.rotationRate = {0.01, 0.02, 0.1};
    motion.attitude.pitch = 0.3;
    hardware.deliverDeviceMotion(motion);
    hardware.deliverGyro({t, {0.01, 0.02, 0.1}});
    // The raw sample includes gravity, unlike userAcceleration above: at a bounce of 0.15, z reads
    // -1.15 here and 0.15 there. All three samples of a step carry the same timestamp.
    hardware.deliverAccelerometer({t, {0.02, 0.03, -1.0 - bounce}});
}

void BM_MotionPath200Hz(benchmark::State& state) {
    platform::ManualExecutor executor;
    auto manager = OBNMotionManager::sharedManager();
    manager->start();
    manager->initDeadReckoning();
    double t = 0.0;
    for (auto _ : state) {
        // The clock and the sample timestamps move by the same step, so they stay in line with
        // each other.
        executor.clock().advance(kStep);
        t += kStep;
        deliverOneStep(t);
        // Work queued on the executor runs before the iteration ends and is therefore timed with
        // the step that caused it.
        executor.runUntilIdle();
    }
    // The manager is shared by the cases in this process, so it is stopped here rather than left
    // running into the next one. The last drain runs while the executor still exists.
    manager->stopDeadReckoning();
    manager->stop();
    executor.runUntilIdle();
    state.SetItemsProcessed(state.iterations());
    // Each iteration delivers three samples (device motion, gyro and accelerometer), so this rate
    // is three times the items rate, which counts steps.
    state.counters["samples/s"] =
        benchmark::Counter(3.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MotionPath200Hz);

void BM_MotionManagerTickFill(benchmark::State& state) {
    platform::ManualExecutor executor;
    auto manager = OBNMotionManager::sharedManager();
    manager->start();
    // Feeds one second of samples (200 steps of 0.005 s) before timing starts, so the loop below
    // measures only filling the message from what the manager already holds.
    for (int i = 0; i < 200; ++i) {
        executor.clock().advance(kStep);
        deliverOneStep(i * kStep);
    }
    executor.runUntilIdle();
    for (auto _ : state) {
        OBNMOrbenaMessage message;
        manager->completeDataInMessage(&message);
        benchmark::DoNotOptimize(message);
    }
    manager->stop();
    executor.runUntilIdle();
}
BENCHMARK(BM_MotionManagerTickFill);

}  // namespace
