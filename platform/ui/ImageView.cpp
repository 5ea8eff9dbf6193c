/*
 * Gives an image view its natural size and keeps progress within 0 to 1, also as a spoken
 * percentage.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void ImageView::setImage(ImageRef image) {
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
    if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    return image_->size();
}

void ProgressView::setProgress(float progress, bool) { progress_ = std::clamp(progress, 0.0f, 1.0f); }

std::string ProgressView::defaultAccessibilityValue() const {
    // Rounds to the nearest whole percent: 0.256 reads as "26%".
    return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

}  // namespace platform::ui
