/*
 * Estimates device attitude as a quaternion, together with the gyroscope bias. Samples first go
 * through checkInitComplete, which averages them until a starting attitude can be built; after
 * that, gyroscope samples run predict, and accelerometer and magnetometer samples run update with
 * a unit direction. Both steps change the shared state x0, x1 and covariance P, and both end with
 * symmetrise followed by checkState. init has to be called first, since samples are ignored until
 * then.
 */
#include "Fusion.h"

#include <vector>

#include "QuaternionUtils.h"

namespace orbenaSF {

namespace {
constexpr float kMinAcc = 0.96236104f;
constexpr float kMaxAcc = 11.0f;
constexpr float kMinMag = 20.0f;
constexpr float kMaxMag = 70.0f;
constexpr std::uint64_t kGyroAlignmentSamples = 64;

// Both filter steps pass their new quaternion through here, so x0 does not drift away from unit
// length as rounding adds up.
vec<float, 4> normalizedWithPositiveW(const vec<float, 4>& q) {
    std::array<float, 4> a = toArray(q);
    QuaternionUtils::normalizeQuat(a);
    return {{a[0], a[1], a[2], a[3]}};
}
}  // namespace

mat<float, 3, 3> rotationOf(const vec<float, 4>& q) {
    const std::array<float, 9> rows = QuaternionUtils::rotationMatrix(toArray(q));
    mat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = rows[3 * i + j];
    return r;
}

// This block stays the identity, as predict rewrites only Phi[0][0] and Phi[1][0].
Fusion::Fusion() { Phi[1][1] = identity33(); }

// Restarts the alignment. The initial bias given through setInitialX1 is kept and is applied when
// initFusion runs.
void Fusion::init(float accStdevIn, float magStdevIn, bool withMag) {
    initState = 0;
    gyroDt = magDt = accDt = 0;
    for (auto& d : initData) d = {};
    for (auto& c : initCount) c = 0;
    accStdev = accStdevIn;
    magStdev = magStdevIn;
    withMagnetometer = withMag;
    // Sets the magnetometer bit in advance, so alignment can finish without a field sample.
    if (!withMagnetometer) initState = 2;
    initialised = true;
}

void Fusion::initFusion(const vec<float, 4>& q, float dt) {
    x0 = q;
    const bool hasInitialBias = initialBias[0] != 0 || initialBias[1] != 0 || initialBias[2] != 0;
    x1 = hasInitialBias ? initialBias : vec<float, 3>{};
    // Process noise integrated over one step, with rate variance 1e-7 and bias variance 1e-8: the
    // cubic factor is 1e-8 / 3 and the mixed term is -1e-8 / 2. It is computed once, from the dt
    // passed here, and predict adds the same amount at every step.
    const float q00 = 1e-7f * dt + 3.3333e-9f * dt * dt * dt;
    const float q10 = -5e-9f * dt * dt;
    const float q11 = 1e-8f * dt;
    GQGt[0][0] = identity33() * q00;
    GQGt[0][1] = identity33() * q10;
    GQGt[1][0] = identity33() * q10;
    GQGt[1][1] = identity33() * q11;
    P = GQGt;
    // update divides by both intervals, and magDt is still 0 if no field sample arrived during
    // alignment.
    if (magDt == 0) magDt = 1;
    if (accDt == 0) accDt = 1;
}

// initState collects one bit per sensor: 1 accelerometer, 2 magnetometer, 4 gyroscope, so 7 means
// ready. The sample that completes the set still returns false: it goes into the starting attitude
// and is not also used as a filter step.
bool Fusion::checkInitComplete(int what, const vec<float, 3>& d, float dt) {
    if (initState == 7) return true;
    if (!initialised) return false;
    switch (what) {
        case 1:
            accDt = dt;
            initData[0] += d / d.length();
            ++initCount[0];
            initState |= 1;
            break;
        case 2:
            magDt = dt;
            initData[1] += d / d.length();
            ++initCount[1];
            initState |= 2;
            break;
        case 4:
            gyroDt = dt;
            initData[2] += d * dt;
            // The gyroscope bit waits for the 64th sample, which gives the other sensors time to
            // average several readings.
            if (++initCount[2] == kGyroAlignmentSamples) initState |= 4;
            break;
        default:
            return false;
    }
    if (initState == 7) {
        const vec3 up = initData[0] / static_cast<float>(initCount[0]);
        // Without a field sample a fixed device axis stands in for north, so the starting heading
        // is arbitrary while the tilt is still right.
        const vec3 m = initCount[1] > 0 ? initData[1] / static_cast<float>(initCount[1]) : vec3{{0, 1, 0}};
        const vec3 east = normalize(cross(m, up));
        const vec3 north = cross(up, east);
        // The rows are east, north and up in device axes, the same layout getRotationMatrix
        // returns.
        const std::vector<float> R = {east[0], east[1], east[2], north[0], north[1], north[2], up[0], up[1], up[2]};
        const auto q = QuaternionUtils::matrixToQuat(R);
        initFusion({{q[0], q[1], q[2], q[3]}}, gyroDt);
    }
    return false;
}

void Fusion::handleGyro(const vec<float, 3>& w, float dt) {
    if (checkInitComplete(4, w, dt)) predict(w, dt);
}

void Fusion::predict(const vec<float, 3>& w, float dt) {
    // The bias is subtracted only with a magnetometer, matching update, which corrects x1 only in
    // that case.
    const vec3 we = withMagnetometer ? w - x1 : w;
    // The formulas below divide by the rate's length, so a rate of practically zero leaves
    // attitude and covariance as they are.
    if (std::fabs(we[0]) < 1e-10f && std::fabs(we[1]) < 1e-10f && std::fabs(we[2]) < 1e-10f) return;

    const float n = we.length();
    const float theta = n * dt;
    const float k0 = (1 - std::cos(theta)) / (n * n);
    const float k1 = std::sin(theta);
    const float k2 = std::cos(theta / 2);
    // Vector part of the step's rotation quaternion, with k2 as its scalar part. A rate of 1 about
    // z for 0.01 gives psi[2] of about 0.005, half the angle turned.
    const vec3 psi = we * (std::sin(theta / 2) / n);

    const mat33 W = crossMatrix(we);
    const mat33 W2 = W * W;
    const mat33 I = identity33();
    Phi[0][0] = I - W * (k1 / n) + W2 * k0;
    Phi[1][0] = W * k0 - I * dt - W2 * ((theta - k1) / (n * n * n));

    const float x = x0[0], y = x0[1], z = x0[2], qw = x0[3];
    vec<float, 4> q;
    q[0] = k2 * x + psi[2] * y - psi[1] * z + psi[0] * qw;
    q[1] = -psi[2] * x + k2 * y + psi[0] * z + psi[1] * qw;
    q[2] = psi[1] * x - psi[0] * y + k2 * z + psi[2] * qw;
    q[3] = -psi[0] * x - psi[1] * y - psi[2] * z + k2 * qw;
    x0 = normalizedWithPositiveW(q);

    // Propagates the covariance as Phi P Phi^T and then adds the process noise.
    P = helpers::doMul(helpers::doMul(Phi, P), transpose(Phi));
    P[0][0] += GQGt[0][0];
    P[0][1] += GQGt[0][1];
    P[1][0] += GQGt[1][0];
    P[1][1] += GQGt[1][1];
    symmetrise();
    checkState();
}

void Fusion::handleAcc(const vec<float, 3>& a, float dt) {
    const float len = a.length();
    if (len < kMinAcc || len > kMaxAcc) return;
    // Only the direction is used, so the noise is scaled by the same length: a deviation of 0.05
    // at length 10 becomes 0.005.
    if (checkInitComplete(1, a, dt)) update(a / len, Ba, accStdev / len);
}

void Fusion::handleMag(const vec<float, 3>& m, float dt) {
    const float len = m.length();
    if (len > kMaxMag || len < kMinMag) {
        // Rejected fields add up their time here; once it reaches 1, isReceivingMagnetometer turns
        // false. A field that is used sets it back to 0.
        magTimer += dt;
        return;
    }
    if (!checkInitComplete(2, m, dt)) return;
    const mat33 R = getRotationMatrix();
    const vec3 up{{R[2][0], R[2][1], R[2][2]}};
    const vec3 east = cross(m, up);
    // A field almost parallel to up has no usable horizontal direction. Adding a whole 1 makes
    // isReceivingMagnetometer false at once.
    if (east.length2() < 1.0000001e-6f) {
        magTimer += 1.0f;
        return;
    }
    const vec3 upCrossEast = cross(up, east);
    const vec3 north = normalize(upCrossEast);
    magTimer = 0;
    // The length is the horizontal part of the field, so a steep field counts as noisier: 0.7 over
    // 20 gives 0.035, over 10 gives 0.07.
    update(north, Bm, magStdev / upCrossEast.length());
}

void Fusion::update(const vec<float, 3>& z, const vec<float, 3>& Bi, float sigma) {
    const mat33 Rt = transpose(getRotationMatrix());
    // The reference direction turned into device axes, which is what the sensor should read if x0
    // were exact.
    const vec3 Bb = Rt * Bi;
    const mat33 L = crossMatrix(Bb);

    // S = L P00 L^T + sigma^2 I, accumulated in double and kept exactly symmetric.
    mat33 S;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) s += static_cast<double>(L[i][k]) * P[0][0][k][l] * L[j][l];
            S[i][j] = S[j][i] = static_cast<float>(s);
        }
    for (int i = 0; i < 3; ++i) S[i][i] += sigma * sigma;
    const mat33 Si = invert(S);

    const mat33 Lt = transpose(L);
    const mat33 K0 = P[0][0] * Lt * Si;
    const mat33 K1 = transpose(P[1][0]) * Lt * Si;

    // Both remaining covariance updates need this block as it was before the correction. The gains
    // above were also taken from the unchanged P.
    const mat33 oldP10 = P[1][0];
    P[0][0] -= K0 * L * P[0][0];
    P[1][1] -= K1 * L * oldP10;
    P[1][0] -= K0 * L * oldP10;
    P[0][1] = transpose(P[1][0]);

    const vec3 e = z - Bb;
    const vec3 dq = K0 * e;
    const vec3 db = K1 * e;

    const mat<float, 4, 3> F = getF(x0);
    vec<float, 4> q = x0;
    // dq is a small rotation angle, and a quaternion holds half angles, hence the division by 2.
    for (int r = 0; r < 4; ++r) q[r] += F[r][0] * dq[0] / 2 + F[r][1] * dq[1] / 2 + F[r][2] * dq[2] / 2;
    x0 = normalizedWithPositiveW(q);

    // Scales the bias correction by the sensor rates: intervals of 0.01 for the gyroscope, 0.02
    // for the magnetometer and 0.01 for the accelerometer give 0.01 * (50 + 100) = 1.5.
    if (withMagnetometer) x1 += db * (gyroDt * (1 / magDt + 1 / accDt));
    symmetrise();
    checkState();
}

mat<float, 3, 3> Fusion::getRotationMatrix() const { return rotationOf(x0); }

mat<float, 4, 3> Fusion::getF(const vec<float, 4>& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    mat<float, 4, 3> F;
    const float c0[4] = {w, z, -y, -x};
    const float c1[4] = {-z, w, x, -y};
    const float c2[4] = {y, -x, w, -z};
    for (int r = 0; r < 4; ++r) {
        F[r][0] = c0[r];
        F[r][1] = c1[r];
        F[r][2] = c2[r];
    }
    return F;
}

// Rounding leaves the two halves of a covariance block a little apart, and the drift grows with
// every step until the symmetry check takes it for divergence; the mean of each pair keeps the
// check for real losses of positivity.
void Fusion::symmetrise() {
    for (int b = 0; b < 2; ++b) {
        mat33& block = P[b][b];
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) block[i][j] = block[j][i] = (block[i][j] + block[j][i]) / 2;
    }
}

void Fusion::checkState() {
    bool broken = false;
    for (int b = 0; b < 2; ++b) {
        const mat33& block = P[b][b];
        for (int i = 0; i < 3; ++i)
            if (block[i][i] < 0) broken = true;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (std::fabs(block[i][j] - block[j][i]) > 1e-10f) broken = true;
    }
    // Only the covariance restarts from the process noise; attitude and bias keep their values.
    if (broken) P = GQGt;
}

}  // namespace orbenaSF
