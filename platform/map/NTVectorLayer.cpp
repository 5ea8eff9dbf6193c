/*
 * Sets and reads the layer's listener under its mutex; the returned pointer keeps that listener
 * alive after a replacement.
 */
#include "platform/map/NTVectorLayer.h"

namespace platform {

void NTVectorLayer::setVectorElementEventListener(std::shared_ptr<NTVectorElementEventListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<NTVectorElementEventListener> NTVectorLayer::getVectorElementEventListener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

}  // namespace platform
