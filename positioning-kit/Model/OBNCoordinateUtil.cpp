#include "Model/OBNCoordinateUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kSemiMinorAxis = kSemiMajorAxis * (1.0 - kFlattening);
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

// Great-circle distance on the mean sphere: the answer where the ellipsoidal
// iteration does not converge (nearly antipodal points).
double sphericalDistance(double lat1, double lon1, double lat2, double lon2) {
    constexpr double meanRadius = 6371008.8;
    double a = std::pow(std::sin((lat2 - lat1) / 2), 2) +
               std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
    return 2 * meanRadius * std::asin(std::min(1.0, std::sqrt(a)));
}
}  // namespace

double OBNCoordinateUtil::distanceBetweenCoordinate(OBNCoordinate2D first, OBNCoordinate2D second) {
    double lat1 = first.latitude * kDegreesToRadians, lon1 = first.longitude * kDegreesToRadians;
    double lat2 = second.latitude * kDegreesToRadians, lon2 = second.longitude * kDegreesToRadians;
    double L = lon2 - lon1;
    double U1 = std::atan((1 - kFlattening) * std::tan(lat1));
    double U2 = std::atan((1 - kFlattening) * std::tan(lat2));
    double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L;
    for (int iteration = 0; iteration < 200; ++iteration) {
        double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        double sinSigma = std::sqrt(std::pow(cosU2 * sinLambda, 2) +
                                    std::pow(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda, 2));
        if (sinSigma == 0) return 0.0;
        double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        double sigma = std::atan2(sinSigma, cosSigma);
        double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        double cos2Alpha = 1 - sinAlpha * sinAlpha;
        double cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0.0;
        double C = kFlattening / 16 * cos2Alpha * (4 + kFlattening * (4 - 3 * cos2Alpha));
        double previous = lambda;
        lambda = L + (1 - C) * kFlattening * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) < 1e-12) {
            double u2 = cos2Alpha * (kSemiMajorAxis * kSemiMajorAxis - kSemiMinorAxis * kSemiMinorAxis) /
                        (kSemiMinorAxis * kSemiMinorAxis);
            double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
            double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
            double deltaSigma =
                B * sinSigma *
                (cos2SigmaM + B / 4 * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                       B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                           (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return kSemiMinorAxis * A * (sigma - deltaSigma);
        }
    }
    return sphericalDistance(lat1, lon1, lat2, lon2);
}
