#pragma once
// The 56 motion features of a window of preprocessed samples, in the order the built-in
// classifier models expect.

#include <complex>
#include <vector>

#include <Eigen/Dense>

class FeatureExtractor {
public:
    static constexpr int kFeatureCount = 56;
    static constexpr int kWindowRows = 40;
    static constexpr int kColumns = 7;  // hx, hy, vertical, rate x, y, z, dt

    FeatureExtractor();
    explicit FeatureExtractor(const Eigen::MatrixXf& data);
    FeatureExtractor(int columns, int rows);

    void setDataMatrix(const Eigen::MatrixXf& m);
    // Throws std::invalid_argument unless the window has 7 columns and at least 26 rows.
    std::vector<float> extractFeatures() const;

private:
    Eigen::MatrixXf data;
};

// Full unscaled discrete Fourier transform of x.
std::vector<std::complex<float>> fft(const Eigen::ArrayXf& x);
// Spectral entropy over the lower half of X, from the real parts only. Empty bins add
// nothing and an all-zero half spectrum has entropy 0.
float psdEntropy(const std::vector<std::complex<float>>& X);
