#include "MotionSensorFuser.h"

#include <cmath>

namespace orbena {

void MotionSensorFuser::handlePredictions(float onFootProb, float label, float) { updatePrediction(onFootProb, label); }

void MotionSensorFuser::updatePrediction(float onFootProb, float label) {
    // A committee split five to five counts as moving; a label that is not a number as still.
    const int k = (std::isfinite(label) && static_cast<double>(label) + 0.5 >= 1.0) ? 1 : 0;
    const float g = static_cast<float>(1.0 / (1.0 + std::exp(-4.5 * (static_cast<double>(onFootProb) - 0.5))));
    float ls = emissionStill[k] * (1 - g);
    float lm = emissionMoving[k] * g;
    const float norm = ls + lm;
    ls /= norm;
    lm /= norm;
    const float s = (transition[0] * probStill + transition[1] * probMoving) * ls;
    const float m = (transition[2] * probStill + transition[3] * probMoving) * lm;
    probStill = s / (s + m);
    probMoving = m / (s + m);
}

}  // namespace orbena
