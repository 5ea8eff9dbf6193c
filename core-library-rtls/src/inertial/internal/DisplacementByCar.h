/*
 * Puts one speed filter behind the displacement interface. Gyroscope samples and the motion
 * probability go straight to that filter, as do predict and update, which let a caller drive it
 * directly. The two distance counters are kept here, next to the filter, and both start at zero.
 */
#pragma once
// Distance travelled in a vehicle: the filtered forward speed integrated over time.

#include "IDisplacementEstimator.h"
#include "VehicleSpeedEstimator.h"

namespace orbena {

class DisplacementByCar : public IDisplacementEstimator {
public:
    void handleAcc(const std::array<float, 3>& acc, float dt) override;
    void handleGyro(const std::array<float, 6>& gyro, float dt) override { speedFilter.handleGyro(gyro, dt); }
    void setMProb(float motionProb) override { speedFilter.setMprob(motionProb); }
    // The attitude is dropped rather than stored, so nothing in this class can depend on it.
    void setAttitude(const std::array<float, 4>&) override {}
    float getTotalDisplacement() override { return totalDisplacement; }
    float getDisplacementSinceLastRequest() override;

    void predict(float speedChange) { speedFilter.predict(speedChange); }
    void update(float measurement, float noise) { speedFilter.update(measurement, noise); }
    void updateDisplacement(float dt);
    float getSpeed() const { return speedFilter.getSpeed(); }
    const VehicleSpeedEstimator& speedEstimator() const { return speedFilter; }

private:
    VehicleSpeedEstimator speedFilter;
    float totalDisplacement = 0;
    float displacementSinceLastRequest = 0;
};

}  // namespace orbena
