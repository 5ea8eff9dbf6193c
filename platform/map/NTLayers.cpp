/*
 * Guards the layer list and each layer's zoom range with a mutex per object, held for one short
 * operation at a time. getAll copies the list, so a caller can walk its snapshot while others edit
 * the original. Separate calls are not atomic together: an index taken from count may be stale
 * when get runs, which then answers null.
 */
#include "platform/map/NTLayers.h"

#include <algorithm>

namespace platform {

void NTLayer::setVisibleZoomRange(const NTMapRange& range) {
    std::lock_guard lock(mutex_);
    visibleZoomRange_ = range;
}

NTMapRange NTLayer::getVisibleZoomRange() const {
    std::lock_guard lock(mutex_);
    return visibleZoomRange_;
}

bool NTLayer::isShownAtZoom(double zoom) const {
    // Both ends are copied under one lock, so they come from the same setting.
    NTMapRange range = getVisibleZoomRange();
    return isVisible() && zoom >= range.getMin() && zoom < range.getMax();
}

void NTLayers::add(const std::shared_ptr<NTLayer>& layer) {
    if (!layer) return;
    std::lock_guard lock(mutex_);
    layers_.push_back(layer);
}

void NTLayers::insert(int index, const std::shared_ptr<NTLayer>& layer) {
    if (!layer) return;
    std::lock_guard lock(mutex_);
    // With three layers, -1 inserts at the bottom and 10 on top.
    index = std::clamp(index, 0, static_cast<int>(layers_.size()));
    layers_.insert(layers_.begin() + index, layer);
}

bool NTLayers::remove(const std::shared_ptr<NTLayer>& layer) {
    std::lock_guard lock(mutex_);
    // Takes out the first match only; a layer added twice stays in the list once.
    auto found = std::find(layers_.begin(), layers_.end(), layer);
    if (found == layers_.end()) return false;
    layers_.erase(found);
    return true;
}

bool NTLayers::set(int index, const std::shared_ptr<NTLayer>& layer) {
    std::lock_guard lock(mutex_);
    if (!layer || index < 0 || index >= static_cast<int>(layers_.size())) return false;
    layers_[index] = layer;
    return true;
}

std::shared_ptr<NTLayer> NTLayers::get(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(layers_.size())) return nullptr;
    return layers_[index];
}

int NTLayers::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(layers_.size());
}

void NTLayers::clear() {
    std::lock_guard lock(mutex_);
    layers_.clear();
}

std::vector<std::shared_ptr<NTLayer>> NTLayers::getAll() const {
    std::lock_guard lock(mutex_);
    return layers_;
}

}  // namespace platform
