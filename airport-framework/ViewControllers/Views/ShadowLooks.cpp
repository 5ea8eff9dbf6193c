/*
 * Holds the radius, opacity and offset of each shared shadow, all set through one helper that
 * fixes the colour.
 */
#include "ViewControllers/Views/ShadowLooks.h"

#include "Common/Constants.h"

namespace palvexa::shadowLooks {

namespace {
void shadow(platform::ui::Layer& layer, double radius, float opacity, platform::ui::Size offset) {
    layer.setShadowColor(Constants::Color::blackCoorBlue);
    layer.setShadowRadius(radius);
    layer.setShadowOpacity(opacity);
    layer.setShadowOffset(offset);
}
}  // namespace

void header(platform::ui::Layer& layer) { shadow(layer, 3, 0.4f, {0, 1}); }
// The negative vertical offset throws the shadow upwards, onto the content above the card.
void bottomCard(platform::ui::Layer& layer) { shadow(layer, 12, 0.5f, {0, -6}); }
void floating(platform::ui::Layer& layer) { shadow(layer, 6, 0.24f, {0, 2}); }

}  // namespace palvexa::shadowLooks
