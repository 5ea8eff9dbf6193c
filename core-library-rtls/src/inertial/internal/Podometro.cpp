/*
 * Dead-reckons a planar position by passing sensor samples to three interchangeable estimators.
 * Accelerations drive the cycle: each accepted one updates the orientation and hands its attitude
 * to the displacement estimator, and once 0.055 s has built up the motion probability is renewed,
 * then the displacement is read and added to the position along the yaw. Gyro and magnetic samples
 * only update estimator inputs between those cycles. The estimators are built in the constructor
 * and replaced on a mode change, while the position carries on.
 */
#include "Podometro.h"

#include <cmath>
#include <stdexcept>

#include "DisplacementByCar.h"
#include "DisplacementOnFoot.h"
#include "Geomagnetic.h"
#include "MotionProbByCar.h"
#include "MotionProbOnFoot.h"
#include "MotionProbOnFootWithSVM.h"
#include "OrientationCarOnlyAcc.h"
#include "SensorFusion.h"

namespace orbena {

namespace {
constexpr double kUpdatePeriod = 0.055;
bool validMode(PedometerModes m) { return m == ON_FOOT || m == BY_CAR; }
}  // namespace

Podometro::Podometro(bool gyro, PedometerModes initialMode) : hasGyro(gyro), mode(initialMode) {
    // Checked before any estimator is built, since the init methods leave their pointer null for
    // an unknown mode.
    if (!validMode(initialMode)) throw std::invalid_argument("pedometer mode must be on foot (0) or by car (1)");
    initOrientation(mode, hasGyro);
    initMotionProb(mode, hasGyro);
    initDisplacement(mode);
}

void Podometro::setMovementMode(PedometerModes newMode) {
    if (!validMode(newMode)) return;
    mode = newMode;
    initMotionProb(mode, hasGyro);
    initOrientation(mode, hasGyro);
    initDisplacement(mode);
}

void Podometro::initOrientation(PedometerModes m, bool gyro) {
    // With a gyroscope the same fusion serves both modes; the mode decides only for devices
    // without one.
    if (gyro)
        orientation = std::make_unique<orbenaSF::SensorFusion>();
    else if (m == ON_FOOT)
        orientation = std::make_unique<Geomagnetic>();
    else if (m == BY_CAR)
        orientation = std::make_unique<OrientationCarOnlyAcc>();
}

void Podometro::initMotionProb(PedometerModes m, bool gyro) {
    if (m == ON_FOOT && gyro)
        motionProbEstimator = std::make_unique<MotionProbOnFootWithSVM>();
    else if (m == ON_FOOT)
        motionProbEstimator = std::make_unique<MotionProbOnFoot>();
    else if (m == BY_CAR)
        motionProbEstimator = std::make_unique<MotionProbByCar>();
}

void Podometro::initDisplacement(PedometerModes m) {
    if (m == ON_FOOT)
        displacementEstimator = std::make_unique<DisplacementOnFoot>();
    else if (m == BY_CAR)
        displacementEstimator = std::make_unique<DisplacementByCar>();
}

void Podometro::handleAcceleration(const std::array<float, 3>& acc, float dt) {
    if (dt > 0.5f || dt < 0) return;
    orientation->handleAcceleration(acc, dt);
    displacementEstimator->setAttitude(orientation->getAttitude());
    lastAcc = acc;
    accDt += dt;
    // With samples every 0.02 s, the third reaches 0.06 and triggers an update covering 0.06 s.
    if (static_cast<double>(accDt) < kUpdatePeriod) return;
    updateMovementProb(accDt);
    // Runs after the probability, which the displacement estimator needs for this step, and before
    // accDt is cleared, because it reads accDt as its duration.
    updateDisplacement();
    accDt = 0;
}

void Podometro::updateMovementProb(float dt) {
    // Elements 3 to 5 are the gyro bias, subtracted here from the raw rates in 0 to 2.
    const std::array<float, 3> rate{lastGyro[0] - lastGyro[3], lastGyro[1] - lastGyro[4], lastGyro[2] - lastGyro[5]};
    motionProb = motionProbEstimator->receiveNewData(lastAcc, rate, dt, orientation->getAttitude());
    displacementEstimator->setMProb(motionProb);
}

void Podometro::updateDisplacement() {
    displacementEstimator->handleAcc(lastAcc, accDt);
    // The displacement counts from the previous request, so each call has to be added to the
    // position exactly once.
    const float d = displacementEstimator->getDisplacementSinceLastRequest();
    const float yaw = orientation->getYaw();
    posX += d * std::cos(yaw);
    // Positive yaw turns toward negative y: at a quarter turn, a displacement of 1 lowers posY by
    // 1.
    posY -= d * std::sin(yaw);
}

void Podometro::handleGyro(const std::array<float, 6>& gyro, float dt) {
    // The widening to double makes 0.1f slightly larger than 0.1, so an interval of exactly 0.1f
    // is rejected.
    if (dt < 0 || static_cast<double>(dt) > 0.1) return;
    orientation->handleGyro(gyro, dt);
    displacementEstimator->handleGyro(gyro, dt);
    lastGyro = gyro;
}

void Podometro::handleMagneticField(const std::array<float, 3>& field, int accuracy, float dt) {
    if (dt > 0.5f || dt < 0) return;
    orientation->handleMagneticField(field, accuracy, dt);
}

std::vector<float> Podometro::getDataMessage() {
    return {posX,
            posY,
            orientation->getYaw(),
            motionProb,
            orientation->getNorth(),
            orientation->isCompassCorrect() ? 1.0f : 0.0f,
            0,
            0,
            0,
            0,
            vehicleSpeedEstimator.getSpeed()};
}

Pose Podometro::getPose() { return {posX, posY, orientation->getYaw()}; }

}  // namespace orbena
