/*
 * Turns irregular inertial samples into rows of gravity-free, mean-centred acceleration plus
 * rotation rates for a 40-row ring. Long intervals are split, short ones are merged, and each
 * resulting step is smoothed, projected on axes taken from the attitude and stored. getLastWindow
 * unrolls the ring into time order, while linearAcc and slidingCenter work on their own inputs
 * without touching that state.
 */
#include "Preprocess.h"

#include <cmath>

namespace {

constexpr float kGravity = 9.81f;

struct Axes {
    float z[3];
    float hx[3];
    float hy[3];
};

// hy = z x (1, 0, 0); hx = hy x z.
Axes projectionAxes(const std::array<float, 9>& r) {
    // Only the third matrix row is used, so the heading has no effect on the axes. A flat device
    // with z = (0, 0, 1) gives hy = (0, 1, 0) and hx = (1, 0, 0).
    Axes a{{r[6], r[7], r[8]}, {}, {0, r[8], -r[7]}};
    a.hx[0] = a.hy[1] * a.z[2] - a.hy[2] * a.z[1];
    a.hx[1] = a.hy[2] * a.z[0] - a.hy[0] * a.z[2];
    a.hx[2] = a.hy[0] * a.z[1] - a.hy[1] * a.z[0];
    return a;
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

Preprocess::Preprocess() : samples(Eigen::MatrixXf::Zero(kRows, 7)) {}

void Preprocess::receiveData(std::array<float, 7>& sample, std::array<float, 9>& rotation) {
    const float dt = sample[6];
    if (dt > 0.5f || dt < 0) return;
    if (dt > kPeriod + 0.002f) {
        // A gap of 0.125 s gives n = 2, so the same sample is added twice with 0.0625 s each.
        const int n = static_cast<int>(std::round(dt / kPeriod));
        for (int i = 0; i < n; ++i) preprocessAndAdd(sample, rotation, dt / static_cast<float>(n));
    } else if (dt >= kPeriod - 0.002f) {
        preprocessAndAdd(sample, rotation, dt);
    } else {
        pendingDt = pendingDt == -1 ? dt : pendingDt + dt;
        // At 0.02 s per sample the sum passes 0.0605 on the fourth call; that call's sample alone
        // is added, with dt 0.08.
        if (static_cast<double>(pendingDt) >= 0.0625 - 0.002) {
            preprocessAndAdd(sample, rotation, pendingDt);
            pendingDt = 0;
        }
    }
}

void Preprocess::preprocessAndAdd(std::array<float, 7>& sample, std::array<float, 9>& rotation, float dt) {
    if (dt > 0.5f || dt <= 0) dt = 0.00001f;
    // The weight grows with the interval: 0.0625 s gives about 0.54 for the new sample.
    const float alpha = dt / (dt + 0.053051647f);
    for (int i = 0; i < 3; ++i) smoothedAcc[i] = alpha * sample[i] + (1 - alpha) * smoothedAcc[i];

    const Axes axes = projectionAxes(rotation);
    float lin[3];
    for (int i = 0; i < 3; ++i)
        lin[i] = static_cast<float>(static_cast<double>(smoothedAcc[i]) - static_cast<double>(kGravity * axes.z[i]));
    const float ax = dot(axes.hx, lin), ay = dot(axes.hy, lin), av = dot(axes.z, lin);

    const float c = static_cast<float>(meanCount);
    // The count starts at 1, so the first sample becomes the mean and its centred value is 0. It
    // stops at 16, after which each new sample weighs 1/16 and the mean follows slow drift.
    meanHx += (ax - meanHx) / c;
    meanHy += (ay - meanHy) / c;
    meanV += (av - meanV) / c;
    if (meanCount <= 15) ++meanCount;

    samples.row(writeRow) << ax - meanHx, ay - meanHy, av - meanV, sample[3], sample[4], sample[5], dt;
    writeRow = (writeRow + 1) % kRows;
}

Eigen::MatrixXf Preprocess::getLastWindow() const {
    Eigen::MatrixXf window(kRows, 7);
    // writeRow is the oldest row once the ring has filled: at 10, rows 10 to 39 come first, then 0
    // to 9.
    const int older = kRows - writeRow;
    window.topRows(older) = samples.bottomRows(older);
    if (writeRow > 0) window.bottomRows(writeRow) = samples.topRows(writeRow);
    return window;
}

std::array<float, 3> linearAcc(std::array<float, 3>& acc, std::array<float, 9>& rotation) {
    const Axes axes = projectionAxes(rotation);
    float l[3];
    for (int i = 0; i < 3; ++i) l[i] = acc[i] - kGravity * axes.z[i];
    return {dot(axes.hx, l), dot(axes.hy, l), dot(axes.z, l)};
}

void slidingCenter(Eigen::MatrixXf& m, float fs, float) {
    if (fs < 0) return;  // wrong sampling-rate estimate
    constexpr int kSpan = 20;
    const Eigen::Index rows = m.rows();
    Eigen::RowVector3f earlyMeans = Eigen::RowVector3f::Zero();
    // Runs backwards so that each mean is taken from rows not yet centred. Rows up to 20 share the
    // mean found at row 21; with fewer than 22 rows that mean stays zero.
    for (Eigen::Index i = rows - 1; i >= 1; --i) {
        if (i > kSpan) {
            const Eigen::RowVector3f mean = m.block(i - kSpan, 0, kSpan, 3).colwise().mean();
            if (i == kSpan + 1) earlyMeans = mean;
            m.block(i, 0, 1, 3) -= mean;
        } else {
            m.block(i, 0, 1, 3) -= earlyMeans;
        }
    }
}
