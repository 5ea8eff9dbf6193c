/*
 * Builds a read-only text bubble of fixed size, placed from a point, that takes itself out of its
 * superview when double-tapped.
 */
#include "ViewControllers/Map/Debug/GrafoInfoView.h"

#include "platform/ui/GestureRecognizer.h"

namespace palvexa {

std::shared_ptr<GrafoInfoView> GrafoInfoView::make(platform::ui::Point inPoint) {
    std::shared_ptr<GrafoInfoView> bubble(new GrafoInfoView());
    // Half the width comes off to centre the bubble: x = 200 gives 110 to 290. At x = 90 or less
    // it starts at 100 instead, to the right of the point.
    const double left = inPoint.x > 90 ? inPoint.x - 90 : 100;
    // A y of 200 gives 130 to 190, ten points above the click.
    const double top = inPoint.y > 60 ? inPoint.y - 70 : 0;
    bubble->setFrame({left, top, 180, 60});
    bubble->setEditable(false);
    bubble->setScrollEnabled(false);
    bubble->setContentInset({5, 5, 5, 5});
    bubble->setUserInteractionEnabled(true);
    auto doubleTap = std::make_shared<platform::ui::TapGestureRecognizer>(bubble.get(), &GrafoInfoView::close);
    doubleTap->setNumberOfTapsRequired(2);
    bubble->addGestureRecognizer(doubleTap);
    bubble->layer().setBorderColor(platform::ui::Color{0, 0, 1, 1});
    bubble->layer().setBorderWidth(2);
    return bubble;
}

void GrafoInfoView::close() { removeFromSuperview(); }

}  // namespace palvexa
