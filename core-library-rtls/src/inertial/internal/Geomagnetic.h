/*
 * Field and acceleration samples go in through the handlers, and the getters return values cached
 * by the last attitude update, so reading them costs no new computation. The exceptions are
 * getGravity, which returns the filtered acceleration, and the in-hand test, which is worked out
 * from the attitude on each call.
 */
#pragma once
// Orientation on foot without gyroscope: attitude from low-passed gravity and magnetic field.

#include <vector>

#include "IOrientation.h"

namespace orbena {

class Geomagnetic : public IOrientation {
public:
    Geomagnetic() = default;

    void handleMagneticField(const std::array<float, 3>& field, int accuracy, float dt) override;
    void handleAcceleration(const std::array<float, 3>& acc, float dt) override;
    void handleGyro(const std::array<float, 6>&, float) override {}

    float getYaw() override { return yaw; }
    float getNorth() override { return north; }
    // The accuracy comes from the latest field sample, even one whose strength was rejected.
    bool isCompassCorrect() override { return magAccuracy >= 2 && isPhoneInHand(); }
    std::array<float, 4> getAttitude() override { return attitude; }
    std::array<float, 3> getGravity() override { return filteredAcc; }
    bool isPhoneInHand() override;

    void init() { *this = Geomagnetic(); }  // back to the constructed state
    void updateAttitude();
    bool getRotationMatrix(std::vector<float>& R, const std::array<float, 3>& gravity,
                           const std::array<float, 3>& field);

private:
    std::array<float, 4> attitude{};
    float north = 0, lastAngle = 0, yaw = 0;
    std::array<float, 3> filteredMag{};
    // Until a sample arrives, gravity reads as if the device lay flat.
    std::array<float, 3> filteredAcc{0, 0, 9.81f};
    bool firstAcc = true, firstMag = true, referencePending = true;
    float referenceAngle = 0;
    int magAccuracy = 0;
};

}  // namespace orbena
