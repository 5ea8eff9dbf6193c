/*
 * Holds settings that several threads may read while another changes them: values of two numbers
 * go through the mutex, single ones are atomic.
 */
#pragma once
// Options of a map view.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/map/NTEPSG3857.h"

namespace platform {

class NTOptions {
public:
    NTOptions() : baseProjection_(std::make_shared<NTEPSG3857>()) {}

    void setZoomRange(const NTMapRange& range);
    NTMapRange getZoomRange() const;
    void setWatermarkScale(float scale) { watermarkScale_ = scale; }
    float getWatermarkScale() const { return watermarkScale_; }
    void setZoomGestures(bool enabled) { zoomGestures_ = enabled; }
    bool isZoomGestures() const { return zoomGestures_; }
    // Pixels from the view's centre to where the focus position is shown.
    void setFocusPointOffset(const NTScreenPos& offset);
    NTScreenPos getFocusPointOffset() const;
    // Returned by reference without a lock, which works because the pointer is set in the
    // constructor and has no setter.
    const std::shared_ptr<NTProjection>& getBaseProjection() const { return baseProjection_; }

private:
    // Guards zoomRange_ and focusPointOffset_, whose two halves must change together.
    mutable std::mutex mutex_;
    NTMapRange zoomRange_{0, 24};
    std::atomic<float> watermarkScale_ = 1;
    std::atomic<bool> zoomGestures_ = false;
    NTScreenPos focusPointOffset_;
    std::shared_ptr<NTProjection> baseProjection_;
};

}  // namespace platform
