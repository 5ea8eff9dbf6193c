#pragma once
// A screen that borrows the shared map. Cards laid over such a screen only need the view that
// marks the part of the map left visible; taking and leaving the map comes with the map screen.
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class CanShowMap : public platform::ui::ViewController {
public:
    // The view whose edges cards constrain, so the map fits what it shows into what stays visible.
    virtual platform::ui::View& visibleMapContainer() = 0;
};

}  // namespace palvexa
