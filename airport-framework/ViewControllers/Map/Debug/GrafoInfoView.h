#pragma once
// The small bordered bubble that shows a clicked feature's text over the map; a double tap
// removes it.
#include <memory>

#include "platform/ui/TextInput.h"

namespace palvexa {

class GrafoInfoView : public platform::ui::TextView {
public:
    // A bubble near the point (overlay points), with no text yet: centred above the click, kept
    // clear of the overlay's left edge.
    static std::shared_ptr<GrafoInfoView> make(platform::ui::Point inPoint);
    void close();

private:
    GrafoInfoView() = default;
};

}  // namespace palvexa
