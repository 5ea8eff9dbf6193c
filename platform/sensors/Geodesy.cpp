/*
 * Computes the distance in metres between two coordinates on an ellipsoid with Vincenty's inverse
 * method. The longitude difference on an auxiliary sphere is refined until it settles, and the arc
 * found there is then scaled to the ellipsoid. If it does not settle, as can happen for points
 * almost opposite each other, a great-circle distance on a sphere is returned.
 */
#include "platform/sensors/Geodesy.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kSemiMinorAxis = kSemiMajorAxis * (1.0 - kFlattening);
constexpr double kMeanRadius = 6371008.8;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double greatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
    const double a = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                     std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
    // Rounding can push the root just above 1, where asin would give NaN.
    return 2.0 * kMeanRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace

double geodesicDistance(const LocationCoordinate2D& from, const LocationCoordinate2D& to) {
    const double lat1 = radians(from.latitude);
    const double lat2 = radians(to.latitude);
    // Needs no wrapping at the date line: from 179 to -179 the difference is -358 degrees, with
    // the same sine and cosine as 2.
    const double L = radians(to.longitude - from.longitude);
    // Reduced latitudes, which carry the flattening into the spherical formulas: 45 degrees
    // becomes about 44.904.
    const double U1 = std::atan((1 - kFlattening) * std::tan(lat1));
    const double U2 = std::atan((1 - kFlattening) * std::tan(lat2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double sinSigma =
            std::sqrt(std::pow(cosU2 * sinLambda, 2) + std::pow(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda, 2));
        // Also keeps the division by sinSigma below from meeting zero.
        if (sinSigma == 0.0) return 0.0;  // the same point
        const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        const double cosSqAlpha = 1 - sinAlpha * sinAlpha;
        const double cos2SigmaM = cosSqAlpha != 0.0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0.0;  // equator
        const double C = kFlattening / 16 * cosSqAlpha * (4 + kFlattening * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda = L + (1 - C) * kFlattening * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // A step of 1e-12 radians is about 6 micrometres on the ground, so further rounds would
        // not change the result noticeably.
        if (std::abs(lambda - previous) < 1e-12) {
            const double uSq = cosSqAlpha * (kSemiMajorAxis * kSemiMajorAxis - kSemiMinorAxis * kSemiMinorAxis) /
                               (kSemiMinorAxis * kSemiMinorAxis);
            const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
            const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
            const double deltaSigma = B * sinSigma *
                                      (cos2SigmaM + B / 4 *
                                                        (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                                         B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                                             (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            // From (0, 0) to (0, 1) uSq is 0, so A is 1 and B is 0. Sigma has settled at 1 degree
            // / (1 - kFlattening), which cancels the shorter axis and gives about 111319.5 m, one
            // degree of the equator.
            return kSemiMinorAxis * A * (sigma - deltaSigma);
        }
    }
    // Takes the plain latitudes, not the reduced ones, as it measures on a sphere of mean radius.
    return greatCircleDistance(lat1, radians(from.longitude), lat2, radians(to.longitude));
}

}  // namespace platform
