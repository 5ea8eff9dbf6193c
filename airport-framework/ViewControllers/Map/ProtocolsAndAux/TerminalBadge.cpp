/*
 * Paints a building's name into a square bitmap with cairo and wraps it in a marker style. The
 * shape is filled when a fill colour parsed, then outlined, and the text goes on top in the
 * outline's colour. Drawing is in points on a surface sized in pixels, so the badge is sharp at
 * the screen's scale.
 */
#include "ViewControllers/Map/ProtocolsAndAux/TerminalBadge.h"

#include <cmath>

#include <cairo.h>

#include "Common/CartoHexColor.h"
#include "Model/Fonts.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/Traits.h"

namespace palvexa {

namespace {

constexpr double kSide = 40;  // points

void setSource(cairo_t* context, const platform::ui::Color& colour) {
    cairo_set_source_rgba(context, colour.red, colour.green, colour.blue, colour.alpha);
}

// Four quarter arcs from the top right corner round to the top left; cairo joins each arc to the
// last with a straight line, which makes the sides. The new sub-path keeps a line from being drawn
// from an earlier current point.
void roundedSquare(cairo_t* context, double x, double y, double side, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, x + side - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(context, x + side - radius, y + side - radius, radius, 0, M_PI / 2);
    cairo_arc(context, x + radius, y + side - radius, radius, M_PI / 2, M_PI);
    cairo_arc(context, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(context);
}

platform::ui::ImageRef badgeImage(const std::string& text, const std::optional<platform::ui::Color>& fill,
                                  const platform::ui::Color& stroke, bool isTerminal) {
    const double scale = platform::ui::Screen::main().scale();
    // At scale 3 the 40 points become 120 pixels; cairo_scale below lets all later coordinates
    // stay in points.
    const int pixels = static_cast<int>(std::lround(kSide * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* context = cairo_create(surface);
    cairo_scale(context, scale, scale);
    if (isTerminal) {
        // Radius 18 plus half the 2-point outline reaches 19 from the centre, leaving 1 point free
        // inside the 40-point side.
        cairo_arc(context, 20, 20, 18, 0, 2 * M_PI);
    } else {
        roundedSquare(context, 2, 2, 34, 4);
    }
    if (fill) {
        setSource(context, *fill);
        // Keeps the path for the outline; a plain cairo_fill would clear it and the stroke would
        // draw nothing.
        cairo_fill_preserve(context);
    }
    setSource(context, stroke);
    cairo_set_line_width(context, 2);
    cairo_stroke(context);

    platform::ui::TextBox box{
        {{0, 7.5}, {kSide, 25}}, 0, platform::ui::LineBreakMode::byWordWrapping, platform::ui::TextAlignment::center};
    platform::ui::TextPainter::draw(context, platform::ui::AttributedString(text), Fonts::sourceSansSemiBold18(),
                                    stroke, box);
    cairo_destroy(context);
    // The surface must outlive this call, so it is destroyed only after the image is made from it.
    auto image = platform::ui::imageFromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace

std::shared_ptr<platform::NTMarkerStyle> markerStyleForTerminal(const std::string& text, const std::string& color,
                                                                const std::string& fontColor, bool isTerminal) {
    const auto image = badgeImage(text, colorFromCartoHex(color),
                                  colorFromCartoHex(fontColor).value_or(platform::ui::Color::white()), isTerminal);
    if (!image) return nullptr;
    platform::NTMarkerStyleBuilder builder;
    builder.setSize(static_cast<float>(kSide));
    // Both kinds hide when overlapped, so the priority decides which gives way: a terminal's 2000
    // goes before another building's 250.
    builder.setPlacementPriority(isTerminal ? 2000 : 250);
    builder.setHideIfOverlapped(true);
    builder.setAnchorPoint(0, 0);
    builder.setBitmap(platform::NTBitmapUtils::createBitmapFromUIImage(image));
    return builder.buildStyle();
}

}  // namespace palvexa
