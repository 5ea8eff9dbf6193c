/*
 * Guards the zoom range and focus offset with one mutex, so a reader cannot see half of a change.
 */
#include "platform/map/NTOptions.h"

namespace platform {

// Reversed ends are swapped, (18, 4) becoming (4, 18), because NTMapView clamps with this range.
void NTOptions::setZoomRange(const NTMapRange& range) {
    std::lock_guard lock(mutex_);
    zoomRange_ = range.getMin() <= range.getMax() ? range : NTMapRange(range.getMax(), range.getMin());
}

NTMapRange NTOptions::getZoomRange() const {
    std::lock_guard lock(mutex_);
    return zoomRange_;
}

void NTOptions::setFocusPointOffset(const NTScreenPos& offset) {
    std::lock_guard lock(mutex_);
    focusPointOffset_ = offset;
}

NTScreenPos NTOptions::getFocusPointOffset() const {
    std::lock_guard lock(mutex_);
    return focusPointOffset_;
}

}  // namespace platform
