#pragma once
// Whoever opened the paged POI detail screen (the selected-POI box, the search's result list): closing
// the screen pages the opener to the POI shown there last, and its route button hands the route over.
#include <cstddef>

#include "platform/ui/Object.h"

namespace palvexa {

class RouteButton;

class PoiDetailsOpener : public virtual platform::ui::Lifetime {
public:
    virtual ~PoiDetailsOpener() = default;
    virtual std::size_t currentPoiCount() const = 0;
    // Scrolls the opener's pages to `index` and selects that POI.
    virtual void showPoiAt(std::size_t index, bool animated) = 0;
    // The route button was pressed, told once the screen has gone; `pressed` holds the shown POI and
    // its route.
    virtual void routeChosen(RouteButton& pressed) = 0;
};

}  // namespace palvexa
