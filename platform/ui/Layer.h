#pragma once

#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;

// Corners of a layer, combinable.
enum CornerMask : std::uint32_t {
    kMinXMinYCorner = 1,  // top left
    kMaxXMinYCorner = 2,  // top right
    kMinXMaxYCorner = 4,  // bottom left
    kMaxXMaxYCorner = 8,  // bottom right
    kAllCorners = 15,
};

// An animation added to a layer under a key: a basic one (from, to) or a keyframe one (values with
// their timing functions). It is recorded; of the running ones the renderer draws a turn about the z
// axis, and a finite one is removed when its time is over.
struct LayerAnimation {
    static constexpr float kRepeatForever = FLT_MAX;

    std::string keyPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
    std::vector<double> values;
    std::vector<std::string> timingFunctions;
    double duration = 0.25;
    float repeatCount = 0;
    bool removedOnCompletion = true;
    // Told whether the animation ran to its end (false when it was removed before).
    std::function<void(bool finished)> didStop;
};

// The drawing properties of a view, as the screens set them.
class Layer {
public:
    explicit Layer(View& owner) : owner_(owner) {}

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    std::uint32_t maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(std::uint32_t corners) { maskedCorners_ = corners; }
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = color; }

    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) { shadowColor_ = color; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }

    float opacity() const { return opacity_; }
    void setOpacity(float opacity);

    void add(LayerAnimation animation, const std::string& key);
    const LayerAnimation* animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    // The turn in radians that the running "transform.rotation.z" basic animations show now, 0
    // without any.
    double presentedRotation() const;
    // Also stops the view animations that are changing this layer's view.
    void removeAllAnimations();

private:
    View& owner_;
    double cornerRadius_ = 0;
    std::uint32_t maskedCorners_ = kAllCorners;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_ = Color::black();
    std::optional<Color> shadowColor_ = Color::black();
    float shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    float opacity_ = 1;
    struct Running {
        LayerAnimation animation;
        std::uint64_t serial;
        double beginTime;  // the clock's seconds since boot when added
    };
    std::map<std::string, Running> animations_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace platform::ui
