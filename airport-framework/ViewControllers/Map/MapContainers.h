#pragma once

#include "platform/ui/View.h"

namespace palvexa {

class MainMapVController;

// Every screen that borrows the shared map shows it the same way: the map fills the screen's map container and
// its visible-area marker fills the screen's visible container.
void placeSharedMap(MainMapVController& map, platform::ui::View& mapContainer, platform::ui::View& visibleContainer);

}  // namespace palvexa
