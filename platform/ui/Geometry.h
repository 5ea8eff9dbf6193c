/*
 * Plain value types for layout, drawing and touch handling. A rectangle stores an origin and a
 * size and works out its edges and centre from them on each call. Sizes are not checked: negative,
 * infinite or NaN values are kept as given, and isEmpty and isFinite are there to test for them.
 * Equality compares the doubles exactly.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Positions and sizes in points.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point origin, Size size) : origin(origin), size(size) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // The right and bottom edges are outside: a rectangle from 0 to 10 holds 0 but not 10, so two
    // that share an edge do not both hold a point on it.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const {
        // Touching edges do not count, but a rectangle of zero size strictly inside another does.
        return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
    }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool operator==(const Rect&) const = default;
};

// Whether every number of the rectangle is finite: a frame solved from a zero division is not.
inline bool isFinite(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The origin moves by the full inset even when the size stops at 0: a width of 10 with 8 on the
// left and 6 on the right becomes 0, at x + 8.
inline Rect inset(const Rect& rect, const EdgeInsets& insets) {
    return {rect.origin.x + insets.left, rect.origin.y + insets.top,
            std::max(0.0, rect.size.width - insets.left - insets.right),
            std::max(0.0, rect.size.height - insets.top - insets.bottom)};
}

// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform::ui
