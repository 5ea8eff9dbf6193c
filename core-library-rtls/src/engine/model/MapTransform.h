#pragma once

// Staged inputs of MapTransform.
class MapTransformParams {
public:
    void setLatitude(float value) { latitude_ = value; }
    void setLongitude(float value) { longitude_ = value; }
    void setWidth(float value) { width_ = value; }
    void setHeight(float value) { height_ = value; }
    void setRotation(float value) { rotation_ = value; }
    void setCentre(double offsetX, double offsetY, double latitude, double longitude) {
        centreOffsetX_ = offsetX;
        centreOffsetY_ = offsetY;
        centreLatitude_ = latitude;
        centreLongitude_ = longitude;
    }

    float latitude() const { return latitude_; }
    float longitude() const { return longitude_; }
    float width() const { return width_; }
    float height() const { return height_; }
    float rotation() const { return rotation_; }
    double centreOffsetX() const { return centreOffsetX_; }
    double centreOffsetY() const { return centreOffsetY_; }
    double centreLatitude() const { return centreLatitude_; }
    double centreLongitude() const { return centreLongitude_; }

private:
    float latitude_ = 0.0f;
    float longitude_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float rotation_ = 0.0f;
    double centreOffsetX_ = 0.0;
    double centreOffsetY_ = 0.0;
    double centreLatitude_ = 0.0;
    double centreLongitude_ = 0.0;
};

struct MapPoint {
    double x = 0.0;
    double y = 0.0;
};

// Geographic coordinates to building metres: x eastwards from the west edge, y
// northwards from the south edge, the rectangle turned by the rotation about its centre.
class MapTransform {
public:
    // Takes latitude, longitude, width, height and the building orientation (radians);
    // the rotation is orientation − π/2, reduced when it reaches ±2π.
    void setParameters(float latitude, float longitude, float width, float height, float orientation);
    const MapTransformParams& parameters() const { return params_; }

    void prepare();
    MapPoint toMap(double latitude, double longitude) const;

    double metresPerDegreeLatitude() const { return metresPerDegreeLatitude_; }
    double metresPerDegreeLongitude() const { return metresPerDegreeLongitude_; }
    double southLatitude() const { return southLatitude_; }
    double westLongitude() const { return westLongitude_; }
    double centreOffsetX() const { return centreOffsetX_; }
    double centreOffsetY() const { return centreOffsetY_; }
    double rotation() const { return rotation_; }

private:
    MapTransformParams params_;
    double centreOffsetX_ = 0.0;
    double centreOffsetY_ = 0.0;
    double centreLatitude_ = 0.0;
    double centreLongitude_ = 0.0;
    double height_ = 0.0;
    double width_ = 0.0;
    double rotation_ = 0.0;
    // Metres per degree series (constant and cosine factors).
    double latitudeSeries0_ = 111132.92;
    double latitudeSeries2_ = -559.82;
    double latitudeSeries4_ = 1.175;
    double latitudeSeries6_ = -0.0023;
    double longitudeSeries1_ = 111412.84;
    double longitudeSeries3_ = -93.5;
    double longitudeSeries5_ = 0.118;
    double southLatitude_ = 0.0;
    double westLongitude_ = 0.0;
    double metresPerDegreeLatitude_ = 0.0;
    double metresPerDegreeLongitude_ = 0.0;
};
