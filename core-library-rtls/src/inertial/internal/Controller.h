#pragma once
// Turns the inertial stream into a walking-or-still label once per second of input.

#include <array>
#include <optional>
#include <vector>

#include "Classifier.h"
#include "FeatureExtractor.h"
#include "Preprocess.h"

namespace orbena {

class Controller {
public:
    Controller() = default;

    // -1 when no classification ran on this call, else the committee's mean label (0 still .. 1 moving).
    float receiveNewData(std::array<float, 7> sample, std::array<float, 9> rotation);
    // The unscaled features of the window when this sample completes a second of input and the
    // window spans at least 2.2 s; nothing otherwise. receiveNewData classifies them.
    std::optional<std::vector<float>> windowFeatures(std::array<float, 7> sample, std::array<float, 9> rotation);

    const Classifier& committee() const { return classifier; }

private:
    Classifier classifier;
    FeatureExtractor featureExtractor;
    Preprocess preprocess;
    float elapsed = 0;
    float classifyPeriod = 1.0f;
};

}  // namespace orbena
