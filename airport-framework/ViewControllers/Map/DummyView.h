#pragma once
// The transparent overlay over the shared map that carries its buttons and banner. Touches that
// reach the overlay itself go on to the map underneath: a tap clicks the map there, and a drag moves
// the map and then tells the delegate, which re-evaluates the building and floor shown.
#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace palvexa {

class MapEventDelegate : public virtual platform::ui::Lifetime {
public:
    virtual ~MapEventDelegate() = default;
    virtual void mapChanged() = 0;
};

class DummyView : public platform::ui::View {
public:
    // Touches go on to `map`; drags then tell `delegate`.
    DummyView(std::shared_ptr<platform::ui::View> map, MapEventDelegate& delegate);

    bool handleTap(platform::ui::View& hit, platform::ui::Point location) override;
    // A touch moved over the overlay: after the map under it has taken the move.
    void touchesMoved();

private:
    void panned(platform::ui::GestureRecognizer& recognizer);
    std::shared_ptr<platform::ui::View> toPassView_;  // the map view, held strongly
    platform::ui::WeakRef<MapEventDelegate> delegate_;
    platform::ui::Point lastPan_;
};

}  // namespace palvexa
