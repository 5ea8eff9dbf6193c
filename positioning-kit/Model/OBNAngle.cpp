/*
 * Converts angles between radians and degrees and formats angles and dimensions as text.
 */
#include "Model/OBNAngle.h"

#include <cmath>
#include <numbers>

#include "Model/OBNDimensions.h"
#include "Model/Text.h"

std::shared_ptr<OBNAngle> OBNAngle::initWithDegrees(double degrees) {
    return std::make_shared<OBNAngle>(static_cast<float>(degrees * std::numbers::pi / 180.0));
}

float OBNAngle::degrees() const { return static_cast<float>(angle * 57.29577951308232); }

// Takes off one turn at most: 3π/2 becomes -π/2, while values below -π stay as they are.
float OBNAngle::radiansMinusPiPi() const {
    if (angle > std::numbers::pi) return static_cast<float>(angle - 2.0 * std::numbers::pi);
    return angle;
}

// An angle of 0 gives 360, not 0.
float OBNAngle::degressClockwise() const { return 360.0f - degrees(); }

std::string OBNAngle::description() const { return formatText("%.3f", angle); }

std::string OBNDimensions::description() const { return formatText("width: %.5f, height: %.5f", width, height); }
