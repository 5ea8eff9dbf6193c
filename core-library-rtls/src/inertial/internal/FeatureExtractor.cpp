/*
 * Reduces a window of motion samples to a fixed vector of 56 numbers. Time-domain statistics come
 * first, then each of the first three columns goes through a Fourier transform that yields low-bin
 * magnitudes, an entropy and a dominant frequency. The position of each value in the vector is a
 * contract with the models that read it, so reordering breaks them without any error.
 */
#include "FeatureExtractor.h"

#include <cmath>
#include <stdexcept>

#include <unsupported/Eigen/FFT>

namespace {

constexpr int kDominantBins = 25;
constexpr int kSpectrumFeatures = 10;
// Bin 25 is read from the spectrum, so the transform needs at least 26 points.
constexpr int kMinRows = kDominantBins + 1;

float meanOf(const Eigen::VectorXf& c) {
    float s = 0;
    for (Eigen::Index i = 0; i < c.size(); ++i) s += c[i];
    return s / static_cast<float>(c.size());
}

// Population form, dividing by n and not n - 1; the correlation in extractFeatures relies on the
// covariance using the same divisor.
float stdOf(const Eigen::VectorXf& c) {
    const float m = meanOf(c);
    float s = 0;
    for (Eigen::Index i = 0; i < c.size(); ++i) s += (c[i] - m) * (c[i] - m);
    return std::sqrt(s / static_cast<float>(c.size()));
}

float maxOf(const Eigen::VectorXf& c) {
    float best = c[0];
    for (Eigen::Index i = 1; i < c.size(); ++i)
        if (c[i] > best) best = c[i];
    return best;
}

// Frequency of the first largest |Re X[k]|, k = 1..25, counted one bin low: (k - 1) / T.
float dominantFrequency(const std::vector<std::complex<float>>& X, float T) {
    int bestK = 1;
    float best = std::fabs(X[1].real());
    for (int k = 2; k <= kDominantBins; ++k) {
        const float v = std::fabs(X[k].real());
        // The strict comparison keeps the lowest bin when several are equally large.
        if (v > best) {
            best = v;
            bestK = k;
        }
    }
    const float i = static_cast<float>(bestK - 1);
    // The constants cancel to i / T: with bestK = 3 and T = 1, i is 2 and the result is 2 * 40 *
    // 0.5 / 20 = 2.
    return i * (40.0f / T) * 0.5f / 20.0f;
}

float ratio(float numerator, float denominator) {
    // A zero denominator is replaced by 0.01, so 2 over 0 gives 200 and 0 over 0 gives 0. Results
    // below one millionth become 0.
    const float r = denominator <= 0 ? static_cast<float>(numerator / 0.01) : numerator / denominator;
    return static_cast<double>(r) < 0.000001 ? 0.0f : r;
}

}  // namespace

std::vector<std::complex<float>> fft(const Eigen::ArrayXf& x) {
    Eigen::FFT<float> engine;
    std::vector<float> in(x.data(), x.data() + x.size());
    std::vector<std::complex<float>> out;
    engine.fwd(out, in);
    return out;
}

float psdEntropy(const std::vector<std::complex<float>>& X) {
    // The lower half includes bin 0, so a constant offset in the signal affects the entropy. Two
    // equally strong bins give ln 2, about 0.693.
    const size_t m = X.size() / 2;
    if (m == 0) return 0;
    std::vector<float> P(m);
    float S = 0;
    for (size_t k = 0; k < m; ++k) {
        const double re = X[k].real();
        P[k] = static_cast<float>(re * re / static_cast<double>(m));
        S += P[k];
    }
    if (!(S > 0)) return 0;  // an empty spectrum carries no information, not NaN
    float H = 0;
    for (size_t k = 0; k < m; ++k) {
        const float p = P[k] / S;
        if (p > 0) H += p * std::log(p);  // 0 ln 0 counts as 0
    }
    return -H;
}

FeatureExtractor::FeatureExtractor() : data(kWindowRows, kColumns) {}

FeatureExtractor::FeatureExtractor(const Eigen::MatrixXf& m) : data(m) {}

FeatureExtractor::FeatureExtractor(int columns, int rows) : data(rows, columns) {}

void FeatureExtractor::setDataMatrix(const Eigen::MatrixXf& m) { data = m; }

std::vector<float> FeatureExtractor::extractFeatures() const {
    if (data.cols() != kColumns || data.rows() < kMinRows)
        throw std::invalid_argument("motion window needs 7 columns and at least 26 rows");
    const Eigen::Index N = data.rows();
    const Eigen::VectorXf dt = data.col(6);
    float T = 0;
    for (Eigen::Index i = 0; i < N; ++i) T += dt[i];

    std::vector<float> f(kFeatureCount, 0.0f);
    float accArea = 0, rotArea = 0;
    // Each sample is weighted by its own duration, so uneven sampling does not skew these two
    // averages.
    for (Eigen::Index i = 0; i < N; ++i) {
        accArea += dt[i] * (std::fabs(data(i, 0)) + std::fabs(data(i, 1)) + std::fabs(data(i, 2)));
        rotArea += dt[i] * (std::fabs(data(i, 3)) + std::fabs(data(i, 4)) + std::fabs(data(i, 5)));
    }
    f[0] = accArea / T;
    f[17] = rotArea / T;

    // Each statistic takes three consecutive slots, one per axis; slot 4 is left for the
    // correlation below.
    for (int c = 0; c < 3; ++c) {
        const Eigen::VectorXf acc = data.col(c);
        const Eigen::VectorXf rate = data.col(3 + c);
        f[1 + c] = stdOf(acc);
        f[5 + c] = maxOf(acc);
        f[8 + c] = meanOf(rate);
        f[11 + c] = stdOf(rate);
        f[14 + c] = maxOf(rate);
    }

    const Eigen::VectorXf c1 = data.col(1), c2 = data.col(2);
    const float m1 = meanOf(c1), m2 = meanOf(c2);
    float covariance = 0;
    for (Eigen::Index i = 0; i < N; ++i) covariance += (c1[i] - m1) * (c2[i] - m2);
    covariance /= static_cast<float>(N);
    // f[2] and f[3] are the deviations of columns 1 and 2, so the quotient is their correlation
    // coefficient. A constant column would divide by zero and yields 0 instead.
    const float spread = f[2] * f[3];
    f[4] = spread == 0 ? 0.0f : covariance / spread;

    float dominant[3];
    for (int c = 0; c < 3; ++c) {
        const Eigen::ArrayXf column = data.col(c).array();
        const auto X = fft(column);
        // Bin 0 is skipped. The three columns fill 20 to 29, 30 to 39 and 40 to 49.
        for (int k = 1; k <= kSpectrumFeatures; ++k) f[20 + c * kSpectrumFeatures + k - 1] = std::fabs(X[k].real());
        f[50 + c] = psdEntropy(X);
        dominant[c] = dominantFrequency(X, T);
        f[53 + c] = dominant[c];
    }
    // These slots come early in the vector but have to wait until all three dominant frequencies
    // are known.
    f[18] = ratio(dominant[0], dominant[1]);
    f[19] = ratio(dominant[0], dominant[2]);
    return f;
}
