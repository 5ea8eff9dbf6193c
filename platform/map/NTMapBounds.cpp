/*
 * Finds the midpoint on three axes and tests containment and overlap on x and y, where shared
 * edges count: x ranges 0 to 10 and 10 to 20 intersect.
 */
#include "platform/map/NTMapBounds.h"

namespace platform {

// Default bounds give NaN here, infinity plus minus infinity, so check isEmpty first.
NTMapPos NTMapBounds::getCenter() const {
    return {(min_.getX() + max_.getX()) / 2, (min_.getY() + max_.getY()) / 2, (min_.getZ() + max_.getZ()) / 2};
}

bool NTMapBounds::contains(const NTMapPos& pos) const {
    return pos.getX() >= min_.getX() && pos.getX() <= max_.getX() && pos.getY() >= min_.getY() &&
           pos.getY() <= max_.getY();
}

bool NTMapBounds::containsBounds(const NTMapBounds& other) const {
    return !isEmpty() && !other.isEmpty() && contains(other.min_) && contains(other.max_);
}

bool NTMapBounds::intersects(const NTMapBounds& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return min_.getX() <= other.max_.getX() && other.min_.getX() <= max_.getX() && min_.getY() <= other.max_.getY() &&
           other.min_.getY() <= max_.getY();
}

}  // namespace platform
