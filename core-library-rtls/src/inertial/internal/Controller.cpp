/*
 * Collects samples until a classify period has passed, extracts features from the latest window,
 * and has the committee label them.
 */
#include "Controller.h"

namespace orbena {

namespace {
constexpr double kMinWindowTime = 2.2;
}

float Controller::receiveNewData(std::array<float, 7> sample, std::array<float, 9> rotation) {
    std::optional<std::vector<float>> features = windowFeatures(sample, rotation);
    // No features means no vote, and -1 cannot be mistaken for a mean label of 0 to 1.
    if (!features) return -1;
    classifier.scale(*features);
    return classifier.predict(*features)[1];
}

std::optional<std::vector<float>> Controller::windowFeatures(std::array<float, 7> sample,
                                                             std::array<float, 9> rotation) {
    elapsed += sample[6];
    preprocess.receiveData(sample, rotation);
    if (!(elapsed >= classifyPeriod)) return std::nullopt;
    // Restarted before the length test, so a window under 2.2 s is tried again only after another
    // full period.
    elapsed = 0;

    const Eigen::MatrixXf window = preprocess.getLastWindow();
    float T = 0;
    for (Eigen::Index i = 0; i < window.rows(); ++i) T += window(i, 6);
    if (static_cast<double>(T) < kMinWindowTime) return std::nullopt;

    featureExtractor.setDataMatrix(window);
    return featureExtractor.extractFeatures();
}

}  // namespace orbena
