/*
 * Feeds every sample to the preprocessing and, once a classify period has built up, turns the
 * latest window into scaled features and a committee vote.
 */
#include "Controller.h"

namespace orbena {

namespace {
constexpr double kMinWindowTime = 2.2;
}

float Controller::receiveNewData(std::array<float, 7> sample, std::array<float, 9> rotation) {
    elapsed += sample[6];
    preprocess.receiveData(sample, rotation);
    if (!(elapsed >= classifyPeriod)) return -1;
    elapsed = 0;

    const Eigen::MatrixXf window = preprocess.getLastWindow();
    float T = 0;
    for (Eigen::Index i = 0; i < window.rows(); ++i) T += window(i, 6);
    // The period was already restarted above, so a window that is too short waits another full
    // period.
    if (static_cast<double>(T) < kMinWindowTime) return -1;

    featureExtractor.setDataMatrix(window);
    std::vector<float> features = featureExtractor.extractFeatures();
    classifier.scale(features);
    return classifier.predict(features)[1];
}

}  // namespace orbena
