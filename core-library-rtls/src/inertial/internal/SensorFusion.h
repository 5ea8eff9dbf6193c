/*
 * Turns magnetometer, accelerometer and gyroscope samples, fed through the three handlers, into
 * yaw, north, attitude and gravity. The handlers leave their results in members, so getYaw and
 * getNorth only read the last stored value and run no filtering.
 */
#pragma once
// Orientation for devices with a gyroscope: two attitude filters side by side, one with
// magnetometer (compass north) and one without (walking yaw), watched by QualityKFmag.

#include <vector>

#include "Fusion.h"
#include "IOrientation.h"
#include "QualityKFmag.h"

namespace orbenaSF {

class SensorFusion : public orbena::IOrientation {
public:
    SensorFusion();

    void handleMagneticField(const std::array<float, 3>& field, int accuracy, float dt) override;
    void handleAcceleration(const std::array<float, 3>& acc, float dt) override;
    void handleGyro(const std::array<float, 6>& gyro, float dt) override;

    // The sign flips on the way out: a stored yaw of 0.5 is reported as -0.5.
    float getYaw() override { return -lastYawNoMag; }
    float getNorth() override { return north; }
    bool isCompassCorrect() override;
    std::array<float, 4> getAttitude() override;
    std::array<float, 3> getGravity() override;
    bool isPhoneInHand() override;

    void initSensorFusion();
    // Rebooting is nothing but a second initialisation, so state that must not survive a reboot
    // has to be reset in initSensorFusion.
    void reboot() { initSensorFusion(); }
    void updateAttitudeData(float dt);
    float estimateYaw(std::vector<float> q);
    bool isKFmagStable() const { return quality.isKFmagStable(); }

    const Fusion& filterWithMagnetometer() const { return fusionMag; }
    const Fusion& filterWithoutMagnetometer() const { return fusionNoMag; }

private:
    Fusion fusionMag;
    Fusion fusionNoMag;
    // All zeros is not a rotation.
    std::array<float, 4> attitudeMag{}, attitudeNoMag{};
    float north = 0;
    float lastYawMag = 0, lastYawNoMag = 0;
    std::array<float, 3> filteredAcc{};
    std::array<float, 3> gyroBias{};
    int magAccuracy = 0;
    float accTime = 0, magTime = 0;
    QualityKFmag quality;
    bool firstGyro = true;
};

}  // namespace orbenaSF
