#pragma once
#include <memory>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace palvexa {

// The arrangement the route preview and the navigation screen share: the map fills the screen and
// its visible part sits between a header card and a footer card; in a compact height the cards take
// the left half, the header rounded and lowered a little, and the visible map the rest. Closed, the
// cards stand off the screen, ready to slide in. The screen places the views in `root` first; nothing
// is active until it adds `always()` and sets the arrangement and the cards' place.
class CardsAroundMapLayout {
public:
    CardsAroundMapLayout(platform::ui::View& root, std::shared_ptr<platform::ui::View> map,
                         std::shared_ptr<platform::ui::View> visibleMap, std::shared_ptr<platform::ui::View> header,
                         std::shared_ptr<platform::ui::View> footer);

    // The constraints that hold in every arrangement, for the screen to add to its root.
    const platform::ui::Constraints& always() const { return always_; }

    void setCompact(bool compact);
    void setOpen(bool open);
    bool isOpen() const { return openConstraints_.front()->isActive(); }

private:
    std::shared_ptr<platform::ui::View> header_;
    platform::ui::Constraints always_;
    platform::ui::Constraints normalLayout_;
    platform::ui::Constraints compactLayout_;
    platform::ui::Constraints openConstraints_;
    platform::ui::Constraints closeConstraints_;
    std::shared_ptr<platform::ui::LayoutConstraint> headerOpenConstraint_;
};

}  // namespace palvexa
