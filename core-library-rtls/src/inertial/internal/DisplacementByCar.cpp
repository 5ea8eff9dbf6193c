/*
 * Integrates the filter's raw speed over time into a running total and a part that is cleared when
 * read.
 */
#include "DisplacementByCar.h"

namespace orbena {

void DisplacementByCar::handleAcc(const std::array<float, 3>& acc, float dt) {
    speedFilter.handleAcc(acc, dt);
    updateDisplacement(dt);
}

void DisplacementByCar::updateDisplacement(float dt) {
    const float d = speedFilter.rawSpeed() * dt;
    totalDisplacement += d;
    displacementSinceLastRequest += d;
}

float DisplacementByCar::getDisplacementSinceLastRequest() {
    // Reading resets the part, so a second reader would miss this distance.
    const float d = displacementSinceLastRequest;
    displacementSinceLastRequest = 0;
    return d;
}

}  // namespace orbena
