#pragma once
// Axis-aligned bounds of map positions and of screen positions. Default bounds are empty:
// they contain nothing and take the first position they are expanded to.
#include <algorithm>
#include <limits>

#include "platform/map/NTMapPos.h"

namespace platform {

class NTMapBounds {
public:
    NTMapBounds() = default;
    // The corners may be given in any order.
    NTMapBounds(const NTMapPos& min, const NTMapPos& max) {
        expandToContain(min);
        expandToContain(max);
    }
    // Corners already in order on every axis, as from a caller that measured them; spares the comparisons.
    static NTMapBounds fromOrderedCorners(const NTMapPos& min, const NTMapPos& max) {
        NTMapBounds bounds;
        bounds.min_ = min;
        bounds.max_ = max;
        return bounds;
    }

    const NTMapPos& getMin() const { return min_; }
    const NTMapPos& getMax() const { return max_; }
    NTMapPos getCenter() const;
    NTMapVec getDelta() const { return max_ - min_; }
    bool isEmpty() const { return min_.getX() > max_.getX(); }

    // 2D tests (x and y); empty bounds contain and intersect nothing.
    bool contains(const NTMapPos& pos) const;
    bool containsBounds(const NTMapBounds& other) const;
    bool intersects(const NTMapBounds& other) const;

    // Inline: route building grows bounds once per step.
    void expandToContain(const NTMapPos& pos) {
        min_ = {std::min(min_.getX(), pos.getX()), std::min(min_.getY(), pos.getY()),
                std::min(min_.getZ(), pos.getZ())};
        max_ = {std::max(max_.getX(), pos.getX()), std::max(max_.getY(), pos.getY()),
                std::max(max_.getZ(), pos.getZ())};
    }
    void expandToContain(const NTMapBounds& other) {
        if (other.isEmpty()) return;
        expandToContain(other.min_);
        expandToContain(other.max_);
    }

    bool operator==(const NTMapBounds&) const = default;
    bool isEqual(const NTMapBounds& other) const { return *this == other; }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    NTMapPos min_{kInf, kInf, kInf};
    NTMapPos max_{-kInf, -kInf, -kInf};
};

class NTScreenBounds {
public:
    NTScreenBounds() = default;
    NTScreenBounds(const NTScreenPos& min, const NTScreenPos& max) : min_(min), max_(max) {}
    const NTScreenPos& getMin() const { return min_; }
    const NTScreenPos& getMax() const { return max_; }
    double getWidth() const { return max_.getX() - min_.getX(); }
    double getHeight() const { return max_.getY() - min_.getY(); }
    NTScreenPos getCenter() const { return {(min_.getX() + max_.getX()) / 2, (min_.getY() + max_.getY()) / 2}; }
    bool operator==(const NTScreenBounds&) const = default;

private:
    NTScreenPos min_, max_;
};

}  // namespace platform
