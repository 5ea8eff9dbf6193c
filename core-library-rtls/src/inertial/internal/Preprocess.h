#pragma once
// Brings the inertial stream toward 16 Hz, removes gravity with the attitude, projects the
// linear acceleration on two horizontal axes and the vertical, and keeps the last 40 rows.

#include <array>

#include <Eigen/Dense>

class Preprocess {
public:
    static constexpr int kRows = 40;
    static constexpr float kPeriod = 0.0625f;

    Preprocess();

    // sample: acc x, y, z (m/s^2), rate x, y, z (rad/s), dt (s); rotation: row by row.
    void receiveData(std::array<float, 7>& sample, std::array<float, 9>& rotation);
    void preprocessAndAdd(std::array<float, 7>& sample, std::array<float, 9>& rotation, float dt);
    Eigen::MatrixXf getLastWindow() const;  // oldest row first
    Eigen::MatrixXf getWindow() const { return samples; }
    void resetWindow() { writeRow = 0; }

private:
    Eigen::MatrixXf samples;
    int writeRow = 0;
    std::array<float, 3> smoothedAcc{0, 0, 9.8f};
    float pendingDt = -1;
    float meanHx = 0, meanHy = 0, meanV = 0;
    int meanCount = 1;
};

// Projections hx, hy, vertical of acc minus gravity, without smoothing or mean removal.
std::array<float, 3> linearAcc(std::array<float, 3>& acc, std::array<float, 9>& rotation);
// Subtracts from columns 0 to 2 of each row the mean of the 20 rows before it.
void slidingCenter(Eigen::MatrixXf& m, float fs, float unused);
