/*
 * Builds marker styles on demand and shares them between markers that look alike. A request is
 * turned into a text-scaled size and a bitmap side, then looked up in a process-wide cache; on a
 * miss the picture is loaded, resized and built into a style. Bitmaps have a cache of their own,
 * so styles that differ only in priority or size reuse one picture. One mutex covers both caches.
 */
#include "ViewControllers/Map/ProtocolsAndAux/MarkerStyles.h"

#include <map>
#include <mutex>
#include <tuple>

#include "Common/Constants.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace palvexa {

namespace {

// The field order matters: lookOf fills it by position and StyleCache::style unpacks it the same
// way.
struct Look {
    platform::ui::TextStyle textStyle;
    double points;  // before text-size scaling
    int pixels;     // the bitmap's side
};

Look lookOf(MarkerLook look) {
    switch (look) {
        case MarkerLook::poi:
        case MarkerLook::plc:
            return {platform::ui::TextStyle::title2, 30, 60};
        case MarkerLook::selected:
            return {platform::ui::TextStyle::title1, 50, 100};
    }
    // Reached only by a value outside the enumeration.
    return {platform::ui::TextStyle::body, 0, 0};
}

class StyleCache {
public:
    std::shared_ptr<platform::NTMarkerStyle> style(const std::string& image, MarkerLook look, std::int32_t priority,
                                                   const std::string& fallbackImage) {
        const auto [textStyle, points, pixels] = lookOf(look);
        const auto size = static_cast<float>(platform::ui::FontMetrics(textStyle).scaledValue(points));
        std::lock_guard lock(mutex_);
        // Size is part of the key, so a changed text-size setting gives a new style: title2 scaled
        // from 30 to 36 misses here, yet finds its 60-pixel bitmap again. The fallback name counts
        // too, as it can decide the picture.
        auto& style = styles_[{image, fallbackImage, look, priority, size}];
        if (!style) {
            auto picture = bitmap(image, pixels);
            // If neither image loads, the style is still built and cached, with a null bitmap.
            if (!picture && !fallbackImage.empty()) picture = bitmap(fallbackImage, pixels);
            style = build(std::move(picture), look, priority, size);
        }
        return style;
    }

private:
    // Takes no lock itself; style already holds mutex_ when it calls this.
    std::shared_ptr<platform::NTBitmap> bitmap(const std::string& image, int pixels) {
        const auto found = bitmaps_.find({image, pixels});
        if (found != bitmaps_.end()) return found->second;
        const auto original = platform::NTBitmapUtils::createBitmapFromUIImage(
            platform::ui::Image::named(image, Constants::SDK_BUNDLE()));
        // A failed load is stored as null, so a missing image is looked up only once per size.
        return bitmaps_[{image, pixels}] = original ? original->getResizedBitmap(pixels, pixels) : nullptr;
    }

    static std::shared_ptr<platform::NTMarkerStyle> build(std::shared_ptr<platform::NTBitmap> bitmap, MarkerLook look,
                                                          std::int32_t priority, float size) {
        platform::NTMarkerStyleBuilder builder;
        builder.setSize(size);
        builder.setBitmap(std::move(bitmap));
        builder.setPlacementPriority(priority);
        // A selected marker stays visible when others overlap it; ordinary ones may give way.
        if (look == MarkerLook::selected) {
            builder.setHideIfOverlapped(false);
        } else {
            builder.setClickSize(look == MarkerLook::poi ? 50 : 40);
            builder.setAnchorPoint(0, 0);
            builder.setHideIfOverlapped(true);
            builder.setScalingMode(platform::NTBillboardScaling::screenSize);
        }
        return builder.buildStyle();
    }

    std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, MarkerLook, std::int32_t, float>,
             std::shared_ptr<platform::NTMarkerStyle>>
        styles_;
    std::map<std::pair<std::string, int>, std::shared_ptr<platform::NTBitmap>> bitmaps_;
};

}  // namespace

std::shared_ptr<platform::NTMarkerStyle> MarkerStyles::style(const std::string& image, MarkerLook look,
                                                             std::int32_t priority, const std::string& fallbackImage) {
    // One cache for all callers, created on the first request.
    static StyleCache cache;
    return cache.style(image, look, priority, fallbackImage);
}

}  // namespace palvexa
