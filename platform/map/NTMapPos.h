#pragma once
// Plain position values of the map kit: map positions (x, y, z in a projection's units), vectors
// between them, screen positions in pixels and ranges.
#include <cmath>

namespace platform {

struct NTMapVec {
    double x = 0, y = 0, z = 0;

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    bool operator==(const NTMapVec&) const = default;
};

// x is longitude and y latitude in WGS84 before projection; z is kept by every conversion.
class NTMapPos {
public:
    NTMapPos() = default;
    NTMapPos(double x, double y, double z = 0) : x_(x), y_(y), z_(z) {}

    double getX() const { return x_; }
    double getY() const { return y_; }
    double getZ() const { return z_; }

    NTMapPos operator+(const NTMapVec& v) const { return {x_ + v.x, y_ + v.y, z_ + v.z}; }
    NTMapVec operator-(const NTMapPos& o) const { return {x_ - o.x_, y_ - o.y_, z_ - o.z_}; }
    bool operator==(const NTMapPos&) const = default;
    bool isEqual(const NTMapPos& other) const { return *this == other; }

private:
    double x_ = 0, y_ = 0, z_ = 0;
};

// Pixels from the view's top-left corner, y downwards.
class NTScreenPos {
public:
    NTScreenPos() = default;
    NTScreenPos(double x, double y) : x_(x), y_(y) {}
    double getX() const { return x_; }
    double getY() const { return y_; }
    bool operator==(const NTScreenPos&) const = default;

private:
    double x_ = 0, y_ = 0;
};

class NTMapRange {
public:
    NTMapRange() = default;
    NTMapRange(double min, double max) : min_(min), max_(max) {}
    double getMin() const { return min_; }
    double getMax() const { return max_; }
    double getLength() const { return max_ - min_; }
    bool inside(double value) const { return value >= min_ && value <= max_; }
    bool operator==(const NTMapRange&) const = default;

private:
    double min_ = 0, max_ = 0;
};

}  // namespace platform
