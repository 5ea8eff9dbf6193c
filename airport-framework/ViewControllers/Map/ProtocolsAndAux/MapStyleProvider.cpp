#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"

#include <optional>

#include "Common/Constants.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace palvexa {

using platform::NTColor;
using platform::NTLineJoinType;
using platform::NTLineStyle;
using platform::NTMarkerStyle;

namespace {

// Without a join the builder's own default stays in force, which is not the same as passing
// NTLineJoinType::none.
std::shared_ptr<NTLineStyle> lineStyle(NTColor color, float width, std::optional<NTLineJoinType> join) {
    platform::NTLineStyleBuilder builder;
    builder.setColor(color);
    builder.setWidth(width);
    if (join) builder.setLineJoinType(*join);
    return builder.buildStyle();
}

// The anchor is set to (0, 0) only when centreAnchor is true; otherwise the builder's default
// anchor applies.
std::shared_ptr<NTMarkerStyle> markerStyle(const std::string& image, float size, bool centreAnchor,
                                           platform::NTBillboardOrientation orientation) {
    platform::NTMarkerStyleBuilder builder;
    builder.setBitmap(
        platform::NTBitmapUtils::createBitmapFromUIImage(platform::ui::Image::named(image, Constants::SDK_BUNDLE())));
    builder.setSize(size);
    if (centreAnchor) builder.setAnchorPoint(0, 0);
    builder.setOrientationMode(orientation);
    builder.setCausesOverlap(false);
    // Far above DrawMarkers::kSelectedPriority (500), so the position ranks ahead of selected
    // points in placement.
    builder.setPlacementPriority(3000);
    return builder.buildStyle();
}

// Scales a size with the user's text-size setting. The callers run it while filling a static, so
// the marker keeps the size worked out on the first call.
float scaledAs(platform::ui::TextStyle style, double size) {
    return static_cast<float>(platform::ui::FontMetrics(style).scaledValue(size));
}

}  // namespace

// Function-local statics: built once, safely from any thread.
std::shared_ptr<NTLineStyle> MapStyleProvider::mainStyle() {
    static const auto style = lineStyle({0, 173, 208, 255}, 4, NTLineJoinType::miter);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::mainBackStyle() {
    static const auto style = lineStyle({0, 128, 177, 255}, 6, NTLineJoinType::bevel);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::hideMainStyle() {
    static const auto style = lineStyle({153, 222, 236, 255}, 4, std::nullopt);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::hideBackMainStyle() {
    static const auto style = lineStyle({0, 173, 208, 255}, 6, std::nullopt);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::completeStyle() {
    static const auto style = lineStyle({168, 171, 173, 255}, 4, std::nullopt);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::completeBackStyle() {
    static const auto style = lineStyle({113, 119, 125, 255}, 6, std::nullopt);
    return style;
}
// Shares its grey with completeBackStyle, so an outdoor stretch ahead is told from a walked one by
// its darker back line and its width.
std::shared_ptr<NTLineStyle> MapStyleProvider::outStyle() {
    static const auto style = lineStyle({113, 119, 125, 255}, 4, NTLineJoinType::round);
    return style;
}
std::shared_ptr<NTLineStyle> MapStyleProvider::outBackStyle() {
    static const auto style = lineStyle({26, 39, 50, 255}, 6, NTLineJoinType::none);
    return style;
}

std::shared_ptr<NTMarkerStyle> MapStyleProvider::positionStyle() {
    // A fixed size of 30, unlike the two markers below, which follow the text-size setting.
    static const auto style = markerStyle("bluedot", 30, true, platform::NTBillboardOrientation::faceCameraGround);
    return style;
}
std::shared_ptr<NTMarkerStyle> MapStyleProvider::courseStyle() {
    // Leaves the default anchor, while the other two position markers are anchored at (0, 0).
    static const auto style = markerStyle("bluecone", scaledAs(platform::ui::TextStyle::title2, 45), false,
                                          platform::NTBillboardOrientation::ground);
    return style;
}
std::shared_ptr<NTMarkerStyle> MapStyleProvider::navigationStyle() {
    static const auto style = markerStyle("arrow-turnbyturn2", scaledAs(platform::ui::TextStyle::title1, 50), true,
                                          platform::NTBillboardOrientation::ground);
    return style;
}

}  // namespace palvexa
