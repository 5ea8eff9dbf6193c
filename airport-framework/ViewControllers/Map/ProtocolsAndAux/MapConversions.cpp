/*
 * Stateless helpers that turn interface colours, screen size and stored priorities into the map
 * kit's types, clamping numbers that would not fit.
 */
#include "ViewControllers/Map/ProtocolsAndAux/MapConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Traits.h"

namespace palvexa {

platform::NTColor toNTColor(const platform::ui::Color& color) {
    // Rounds, then clamps while still a long, since narrowing first would wrap: 0.5 gives 127.5
    // and so 128, while 2.0 gives 510 and is cut to 255.
    const auto channel = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255), 0L, 255L));
    };
    return {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
}

bool contain(const platform::NTPolygonGeometry& geometry, double lon, double lat) {
    return geometry.getPoses().size() >= 3 && platform::ringContains(geometry.getPoses(), lon, lat);
}

platform::NTScreenBounds fullScreenBounds() {
    const auto& screen = platform::ui::Screen::main();
    const auto bounds = screen.bounds();
    return {{0, 0}, {bounds.size.width * screen.scale(), bounds.size.height * screen.scale()}};
}

int placementPriority(std::int64_t storedPriority) {
    return static_cast<int>(
        std::clamp<std::int64_t>(storedPriority, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace palvexa
