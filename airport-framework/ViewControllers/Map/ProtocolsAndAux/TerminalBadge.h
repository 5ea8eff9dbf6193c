#pragma once
// The name badge of a building on the map: a circle for a terminal, a rounded square otherwise.
#include <memory>
#include <string>

#include "platform/map/NTStyles.h"

namespace palvexa {

// Colour texts are "#" and eight hex digits; a fill that does not parse is left out, a font colour
// that does not parse draws white.
std::shared_ptr<platform::NTMarkerStyle> markerStyleForTerminal(const std::string& text, const std::string& color,
                                                                const std::string& fontColor, bool isTerminal);

}  // namespace palvexa
