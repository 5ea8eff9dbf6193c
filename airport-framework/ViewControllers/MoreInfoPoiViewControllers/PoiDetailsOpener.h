#pragma once
// The card that opened the paged POI detail screen (the selected-POI box): closing the screen pages
// the card to the POI shown there last.
#include <cstddef>

#include "platform/ui/Object.h"

namespace palvexa {

class PoiDetailsOpener : public virtual platform::ui::Lifetime {
public:
    virtual ~PoiDetailsOpener() = default;
    virtual std::size_t currentPoiCount() const = 0;
    // Scrolls the card's pages to `index` and selects that POI.
    virtual void showPoiAt(std::size_t index, bool animated) = 0;
};

}  // namespace palvexa
