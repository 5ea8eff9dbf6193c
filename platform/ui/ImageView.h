#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Shows an image; a template image takes the view's tint colour.
class ImageView : public View {
public:
    using View::View;
    explicit ImageView(ImageRef image) { setImage(std::move(image)); }

    const ImageRef& image() const { return image_; }
    void setImage(ImageRef image);
    Size intrinsicContentSize() const override;
    void draw(DrawingContext& drawing) const override;

protected:
    AccessibilityTraits defaultAccessibilityTraits() const override { return kTraitImage; }

private:
    ImageRef image_;
};

// A bar that fills from the left as the progress goes from 0 to 1.
class ProgressView : public View {
public:
    using View::View;
    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false);
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> color) { progressTint_ = color; }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> color) { trackTint_ = color; }
    // The bar is 4 points high; its length is what the layout gives it.
    Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, 4}; }
    void draw(DrawingContext& drawing) const override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityValue() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override { return kTraitUpdatesFrequently; }

private:
    float progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

}  // namespace platform::ui
