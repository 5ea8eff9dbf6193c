/*
 * Converts latitude and longitude to metres within a building's rectangle. setParameters only
 * stages the inputs; prepare derives the scales, edges and centre from them, and toMap reads
 * nothing but those derived values. prepare must therefore run after setParameters and before
 * toMap.
 */
#include "engine/model/MapTransform.h"

#include <cmath>

#include "engine/model/YawFolding.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void MapTransform::setParameters(float latitude, float longitude, float width, float height, float orientation) {
    // An orientation of π/2 gives rotation 0; the subtraction runs in double and is narrowed once.
    const float rotation = foldYaw(static_cast<float>(static_cast<double>(orientation) - kPi / 2.0));
    params_.setLatitude(latitude);
    params_.setLongitude(longitude);
    params_.setWidth(width);
    params_.setHeight(height);
    params_.setRotation(rotation);
    // The given position is the centre of the building; the zero offsets are replaced when prepare
    // works out its own.
    params_.setCentre(0.0, 0.0, latitude, longitude);
}

void MapTransform::prepare() {
    centreOffsetX_ = params_.centreOffsetX();
    centreOffsetY_ = params_.centreOffsetY();
    centreLatitude_ = params_.centreLatitude();
    centreLongitude_ = params_.centreLongitude();
    width_ = params_.width();
    height_ = params_.height();
    rotation_ = params_.rotation();

    const double latitudeRadians = centreLatitude_ * kPi / 180.0;
    // Both scales are taken at the centre latitude and used for the whole building, which keeps
    // toMap linear.
    metresPerDegreeLatitude_ = latitudeSeries0_ + latitudeSeries2_ * std::cos(2.0 * latitudeRadians) +
                               latitudeSeries4_ * std::cos(4.0 * latitudeRadians) +
                               latitudeSeries6_ * std::cos(6.0 * latitudeRadians);
    metresPerDegreeLongitude_ = longitudeSeries1_ * std::cos(latitudeRadians) +
                                longitudeSeries3_ * std::cos(3.0 * latitudeRadians) +
                                longitudeSeries5_ * std::cos(5.0 * latitudeRadians);
    const double halfHeightDegrees = (height_ / 2.0) / metresPerDegreeLatitude_;
    southLatitude_ = centreLatitude_ - halfHeightDegrees;
    // The cosine of the half height in degrees, taken as if radians: a factor within
    // 0.02 % of 1 for any building under 4 km, kept so positions match the trainer's.
    westLongitude_ = centreLongitude_ - (width_ / 2.0) / (metresPerDegreeLongitude_ * std::cos(halfHeightDegrees));
    // Working back from the edges makes the centre coordinates land exactly on this offset, the
    // point toMap turns about.
    centreOffsetX_ = (centreLongitude_ - westLongitude_) * metresPerDegreeLongitude_;
    centreOffsetY_ = (centreLatitude_ - southLatitude_) * metresPerDegreeLatitude_;
}

MapPoint MapTransform::toMap(double latitude, double longitude) const {
    const double x0 = (longitude - westLongitude_) * metresPerDegreeLongitude_;
    const double y0 = (latitude - southLatitude_) * metresPerDegreeLatitude_;
    // Positive rotation turns counterclockwise: at π/2, a point 10 m east of the centre lands 10 m
    // north of it.
    const double dx = x0 - centreOffsetX_;
    const double dy = y0 - centreOffsetY_;
    const double cosine = std::cos(rotation_);
    const double sine = std::sin(rotation_);
    return {centreOffsetX_ + dx * cosine - dy * sine, centreOffsetY_ + dx * sine + dy * cosine};
}
