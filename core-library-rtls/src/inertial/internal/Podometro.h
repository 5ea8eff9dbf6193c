#pragma once
// The pedometer: feeds samples to an orientation, a motion-probability and a displacement
// estimator chosen by the mode, and integrates the displacement along the yaw.

#include <array>
#include <memory>
#include <vector>

#include "IDisplacementEstimator.h"
#include "IMotionProb.h"
#include "IOrientation.h"
#include "Pose.h"
#include "VehicleSpeedEstimator.h"

namespace orbena {

enum PedometerModes { ON_FOOT = 0, BY_CAR = 1 };

class Podometro {
public:
    // Throws std::invalid_argument for a mode other than ON_FOOT or BY_CAR.
    Podometro(bool hasGyro, PedometerModes mode);

    void handleAcceleration(const std::array<float, 3>& acc, float dt);
    void handleGyro(const std::array<float, 6>& gyro, float dt);
    void handleMagneticField(const std::array<float, 3>& field, int accuracy, float dt);
    // Rebuilds the three estimators; an invalid mode changes nothing.
    void setMovementMode(PedometerModes mode);

    // x, y, yaw, motion probability, north, compass correct (1/0), four zeros, vehicle speed.
    std::vector<float> getDataMessage();
    Pose getPose();
    float getYaw() { return orientation->getYaw(); }
    float getNorth() { return orientation->getNorth(); }
    float getMotionProb() const { return motionProb; }

    void updateMovementProb(float dt);
    void updateDisplacement();

    IOrientation& orientationEstimator() { return *orientation; }
    IMotionProb& motionEstimator() { return *motionProbEstimator; }
    IDisplacementEstimator& displacement() { return *displacementEstimator; }
    PedometerModes currentMode() const { return mode; }
    float accumulatedTime() const { return accDt; }

private:
    void initOrientation(PedometerModes newMode, bool gyro);
    void initMotionProb(PedometerModes newMode, bool gyro);
    void initDisplacement(PedometerModes newMode);

    VehicleSpeedEstimator vehicleSpeedEstimator;
    std::unique_ptr<IOrientation> orientation;
    std::unique_ptr<IMotionProb> motionProbEstimator;
    std::unique_ptr<IDisplacementEstimator> displacementEstimator;
    std::array<float, 3> lastAcc{0, 0, 9.81f};
    std::array<float, 6> lastGyro{};
    float posX = 0, posY = 0;
    float motionProb = 0;
    bool hasGyro;
    PedometerModes mode;
    float accDt = 0;
};

}  // namespace orbena
