/*
 * Keeps the state that turns accelerometer samples into a vehicle heading, while magnetic and gyro
 * samples are ignored and the north and compass queries return constants. Two 50-slot rings feed
 * the gravity estimate and a 13-slot ring delays the lateral acceleration. handleAcceleration runs
 * oportunisticGravity, estimateW and updateAttitude in that order.
 */
#pragma once
// Orientation in a vehicle without gyroscope: gravity from still phases, turns read from the
// lateral (centripetal) acceleration on an assumed 8 m radius.

#include <vector>

#include "IOrientation.h"

namespace orbena {

class OrientationCarOnlyAcc : public IOrientation {
public:
    OrientationCarOnlyAcc() = default;

    void handleMagneticField(const std::array<float, 3>&, int, float) override {}
    void handleAcceleration(const std::array<float, 3>& acc, float dt) override;
    void handleGyro(const std::array<float, 6>&, float) override {}

    float getYaw() override { return yaw; }
    float getNorth() override { return 0; }
    bool isCompassCorrect() override { return false; }
    std::array<float, 4> getAttitude() override { return attitude; }
    std::array<float, 3> getGravity() override { return gravityEstimate; }
    bool isPhoneInHand() override { return false; }

    // Works as a full reset because every member has its starting value in the class.
    void init() { *this = OrientationCarOnlyAcc(); }  // back to the constructed state
    void oportunisticGravity(const std::array<float, 3>& acc);
    void estimateW(float lateralAcc, float dt);
    void updateAttitude();
    bool getRotationMatrix(std::vector<float>& R, const std::array<float, 3>& gravity,
                           const std::array<float, 3>& field);

private:
    static constexpr int kRecent = 50;
    static constexpr int kHistory = 13;

    // All zeros means no attitude yet, which QuaternionUtils::getVerticalLinearAcc answers with 0.
    std::array<float, 4> attitude{};
    std::array<float, 3> filteredAcc{0, 0, 9.81f};
    bool firstSample = true;
    std::array<std::array<float, 3>, kRecent> recentAcc{};
    int recentIndex = 0;
    float accTime = 0;
    std::array<std::array<float, 3>, kRecent> quietAcc{};
    int quietIndex = 0;
    std::array<float, kHistory> lateralHistory{};
    int historyIndex = 0;
    float turnThreshold = 0.6f;
    // Seconds of turning left; at zero or below, estimateW sets the turn rate to 0.
    float turnHold = 0;
    // Keeps its last value while the lateral acceleration lies within 0.2 of zero.
    float turnSign = 1;
    std::array<float, 3> gravityEstimate{};
    float turnRate = 0;
    float yaw = 0;
};

}  // namespace orbena
