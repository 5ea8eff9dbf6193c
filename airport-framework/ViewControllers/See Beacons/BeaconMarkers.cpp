/*
 * Builds the one look shared by the beacon markers; callers vary only its size and placement
 * priority.
 */
#include "ViewControllers/See Beacons/BeaconMarkers.h"

#include "Common/Constants.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/ui/Image.h"

namespace palvexa {

std::shared_ptr<platform::NTMarkerStyle> BeaconMarkers::style(float size, int placementPriority) {
    platform::NTMarkerStyleBuilder builder;
    builder.setSize(size);
    // Without the icon the style is still built, with the builder's own bitmap and anchor.
    if (const auto icon = platform::NTBitmapUtils::createBitmapFromUIImage(
            platform::ui::Image::named("beacon_icon", Constants::SDK_BUNDLE()))) {
        builder.setBitmap(icon->getResizedBitmap(60, 60));
        builder.setAnchorPoint(0, 0);
    }
    builder.setPlacementPriority(placementPriority);
    // Overlapping markers are hidden, so the placement priority set above decides which one stays.
    builder.setHideIfOverlapped(true);
    builder.setClickSize(40);
    builder.setScalingMode(platform::NTBillboardScaling::screenSize);
    return builder.buildStyle();
}

}  // namespace palvexa
