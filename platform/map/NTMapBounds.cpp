#include "platform/map/NTMapBounds.h"

#include <algorithm>

namespace platform {

NTMapBounds::NTMapBounds(const NTMapPos& min, const NTMapPos& max) {
    expandToContain(min);
    expandToContain(max);
}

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

void NTMapBounds::expandToContain(const NTMapPos& pos) {
    min_ = {std::min(min_.getX(), pos.getX()), std::min(min_.getY(), pos.getY()), std::min(min_.getZ(), pos.getZ())};
    max_ = {std::max(max_.getX(), pos.getX()), std::max(max_.getY(), pos.getY()), std::max(max_.getZ(), pos.getZ())};
}

void NTMapBounds::expandToContain(const NTMapBounds& other) {
    if (other.isEmpty()) return;
    expandToContain(other.min_);
    expandToContain(other.max_);
}

}  // namespace platform
