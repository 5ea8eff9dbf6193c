#pragma once
// The three shadows the screens share, so a header, a card or a floating pill looks the same wherever it
// stands.
#include "platform/ui/Layer.h"

namespace palvexa::shadowLooks {

// A screen's white header strip over its content.
void header(platform::ui::Layer& layer);
// A card rising from the bottom edge (the flight card and sheet, the route preview's footer).
void bottomCard(platform::ui::Layer& layer);
// A small floating pill or card (the status banner, dialogs).
void floating(platform::ui::Layer& layer);

}  // namespace palvexa::shadowLooks
