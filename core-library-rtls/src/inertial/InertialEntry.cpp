/*
 * Routes platform readings to a pedometer, an altimeter and a dead reckoning held as globals. Each
 * is created by its own start function; until then readings for it are dropped and the data
 * getters give zeros. Acceleration also drives the clock of dead reckoning, which takes the
 * pedometer's pose and reports its own through the callback.
 */
#include "InertialEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "internal/Altimeter.h"
#include "internal/DeadReckoning.h"
#include "internal/Podometro.h"

namespace {

constexpr size_t kPedometerDataSize = 11;
constexpr size_t kAltimeterDataSize = 4;
constexpr double kDeadReckoningPeriod = 0.06;

std::unique_ptr<orbena::Podometro> podometro;
std::unique_ptr<orbena::Altimeter> altimeter;
std::unique_ptr<DeadReckoning> deadReckoning;
bool useDeadReckoning = false;
float cumdt = 0;
DeadReckoningCallback ios_deadReckoningCallback = nullptr;

// Copies the leading values into a fixed array; missing positions are 0, extra ones ignored.
template <size_t N>
std::array<float, N> fixed(const std::vector<float>& values) {
    std::array<float, N> out{};
    std::copy_n(values.begin(), std::min(N, values.size()), out.begin());
    return out;
}

void deliverDeadReckonedPose(float dt) {
    if (!useDeadReckoning) return;
    cumdt += dt;
    // With samples 0.025 s apart the sum runs 0.025, 0.05, 0.075, so every third one delivers a
    // pose.
    if (!(static_cast<double>(cumdt) > kDeadReckoningPeriod)) return;
    // Without a pedometer the callback still gets the pose left by the last server fix.
    if (podometro) deadReckoning->setPedometerPose(podometro->getPose(), podometro->getMotionProb());
    const Pose& pose = deadReckoning->getPose();
    if (ios_deadReckoningCallback) ios_deadReckoningCallback(pose.x, pose.y, pose.yaw);
    cumdt = 0;
}

}  // namespace

void ios_Pedometer(bool hasGyro) { podometro = std::make_unique<orbena::Podometro>(hasGyro, orbena::ON_FOOT); }

void ios_Altimeter() { altimeter = std::make_unique<orbena::Altimeter>(); }

void ios_setMotionMode(bool) {
    if (podometro) podometro->setMovementMode(orbena::ON_FOOT);
}

void ios_sendGyro(std::vector<float> rate, float dt) {
    if (podometro) podometro->handleGyro(fixed<6>(rate), dt);
}

void ios_sendMagneticField(std::vector<float> field, int accuracy, float dt) {
    if (podometro) podometro->handleMagneticField(fixed<3>(field), accuracy, dt);
}

void ios_sendAcc(std::vector<float> acc, float dt) {
    if (podometro) podometro->handleAcceleration(fixed<3>(acc), dt);
    // Runs after the pedometer has taken the sample, so the delivered pose includes it.
    deliverDeadReckonedPose(dt);
}

void ios_sendPressure(std::uint64_t timestamp, float pressure, float dt) {
    if (pressure == 0 || !altimeter) return;
    const unsigned long long t = timestamp;
    altimeter->Update(t, pressure, dt);
}

std::vector<float> ios_getData() {
    if (!podometro) return std::vector<float>(kPedometerDataSize, 0.0f);
    return podometro->getDataMessage();
}

std::vector<float> ios_getDataAltimeter() {
    if (!altimeter) return std::vector<float>(kAltimeterDataSize, 0.0f);
    return altimeter->getDataMessage();
}

void ios_initDeadReckoning() {
    deadReckoning = std::make_unique<DeadReckoning>();
    // Set only after the object exists, as this flag alone guards each use of deadReckoning.
    useDeadReckoning = true;
}

// Keeps the object but stops deliveries and server poses; a later start replaces it with a fresh
// one.
void ios_stopDeadReckoning() { useDeadReckoning = false; }

void ios_setServerPose(float x, float y, float yaw) {
    // An exact 0 in any of the three values makes the whole pose count as absent.
    if (x == 0 || y == 0 || yaw == 0 || !useDeadReckoning) return;
    // A pose that is not a number would stay in the yaw filter for good.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(yaw)) return;
    deadReckoning->setServerPose(Pose{x, y, yaw});
}

void ios_setDeadReckoningCallback(DeadReckoningCallback callback) { ios_deadReckoningCallback = callback; }

bool ios_isPhoneInHand() { return podometro && podometro->orientationEstimator().isPhoneInHand(); }
