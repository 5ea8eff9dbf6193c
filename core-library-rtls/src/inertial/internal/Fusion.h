#pragma once
// Extended Kalman filter on a six-dimensional error state (attitude error, gyroscope bias):
// rotation rates predict, gravity and the horizontal magnetic field correct.

#include <array>
#include <cstdint>

#include "SFTypes.h"

namespace orbenaSF {

class Fusion {
public:
    Fusion();

    void init(float accStdev, float magStdev, bool withMagnetometer);
    void initFusion(const vec<float, 4>& q, float dt);
    bool hasEstimate() const { return initState == 7; }
    bool checkInitComplete(int what, const vec<float, 3>& d, float dt);

    void handleGyro(const vec<float, 3>& w, float dt);
    void handleAcc(const vec<float, 3>& a, float dt);
    void handleMag(const vec<float, 3>& m, float dt);

    void predict(const vec<float, 3>& w, float dt);
    void update(const vec<float, 3>& z, const vec<float, 3>& Bi, float sigma);

    const vec<float, 4>& getAttitude() const { return x0; }
    const vec<float, 3>& getBias() const { return x1; }
    mat<float, 3, 3> getRotationMatrix() const;
    static mat<float, 4, 3> getF(const vec<float, 4>& q);

    void setX1(const vec<float, 3>& bias) { x1 = bias; }
    void setInitialX1(const vec<float, 3>& bias) { initialBias = bias; }
    bool isReceivingMagnetometer() const { return magTimer < 1.0f; }
    void checkState();

    // Read-only views for diagnostics and tests.
    const mat66& covariance() const { return P; }
    const mat66& processNoise() const { return GQGt; }
    float magnetometerTimer() const { return magTimer; }
    std::uint64_t sampleCount(int kindIndex) const { return initCount[kindIndex]; }

private:
    void symmetrise();

    mat66 Phi;
    vec<float, 3> Ba{{0, 0, 1}};
    vec<float, 3> Bm{{0, 1, 0}};
    int initState = 0;
    float gyroDt = 0, magDt = 0, accDt = 0;
    vec<float, 3> initData[3]{};
    std::uint64_t initCount[3]{};
    float accStdev = 0.05f, magStdev = 0.7f;
    bool withMagnetometer = false;
    bool initialised = false;
    vec<float, 3> initialBias{};
    vec<float, 4> x0{};
    vec<float, 3> x1{};
    mat66 P;
    mat66 GQGt;
    float magTimer = 0;
};

// Rotation matrix of a unit quaternion (x, y, z, w): device axes to east, north, up.
mat<float, 3, 3> rotationOf(const vec<float, 4>& q);

inline std::array<float, 4> toArray(const vec<float, 4>& q) { return {q[0], q[1], q[2], q[3]}; }

}  // namespace orbenaSF
