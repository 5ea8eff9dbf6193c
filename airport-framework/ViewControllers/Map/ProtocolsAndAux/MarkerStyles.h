#pragma once
// The marker styles of stored POIs and element points. A style is built once per image, look and
// priority (and text size) and then shared by every marker that asks for it: a level of thousands
// of markers reads each image once.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/map/NTStyles.h"

namespace palvexa {

enum class MarkerLook {
    poi,       // normal POI marker: large tap area
    plc,       // normal element-point marker
    selected,  // a selected point
};

class MarkerStyles {
public:
    // The style of that look with the named image from the framework's bundle, else the fallback
    // image; with neither the style has no bitmap. Safe from any queue.
    static std::shared_ptr<platform::NTMarkerStyle> style(const std::string& image, MarkerLook look,
                                                          std::int32_t priority, const std::string& fallbackImage = {});
};

}  // namespace palvexa
