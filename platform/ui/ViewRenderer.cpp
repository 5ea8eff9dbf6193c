#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ui/Button.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/ShapePath.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

void setColor(cairo_t* context, Color color, double alpha = 1) {
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha * alpha);
}

// The context is in the view's own coordinates (its bounds).
void drawTree(cairo_t* context, const View& view) {
    if (view.isHidden() || view.alpha() <= 0.01 || !isFinite(view.frame()) || !isFinite(view.bounds())) return;
    const Layer& layer = view.layer();
    double alpha = view.alpha();
    // A button shows a press or a disabled state by fading its content.
    if (const auto* control = dynamic_cast<const Button*>(&view)) {
        if (!control->isEnabled()) alpha *= 0.4;
        if (control->isHighlighted()) alpha *= 0.5;
    }
    if (alpha < 1) cairo_push_group(context);
    const Rect bounds = view.bounds();
    // A spinning layer turns about its centre, with everything it holds.
    const double turn = layer.presentedRotation();
    if (turn != 0) {
        cairo_save(context);
        cairo_translate(context, bounds.center().x, bounds.center().y);
        cairo_rotate(context, turn);
        cairo_translate(context, -bounds.center().x, -bounds.center().y);
    }
    if (layer.shadowColor() && layer.shadowOpacity() > 0) {
        cairo_save(context);
        cairo_translate(context, layer.shadowOffset().width, layer.shadowOffset().height);
        shapePath(context, bounds, layer.cornerRadius(), layer.maskedCorners());
        setColor(context, *layer.shadowColor(), layer.shadowOpacity());
        cairo_fill(context);
        cairo_restore(context);
    }
    if (const auto background = view.backgroundColor()) {
        shapePath(context, bounds, layer.cornerRadius(), layer.maskedCorners());
        setColor(context, *background);
        cairo_fill(context);
    }
    cairo_save(context);
    if (view.clipsToBounds() || layer.masksToBounds()) {
        shapePath(context, bounds, layer.cornerRadius(), layer.maskedCorners());
        cairo_clip(context);
    }
    DrawingContext drawing(context);
    view.draw(drawing);
    for (const auto& subview : view.subviews()) {
        const Rect frame = subview->frame();
        const Rect inner = subview->bounds();
        cairo_save(context);
        cairo_translate(context, frame.minX() - inner.minX(), frame.minY() - inner.minY());
        drawTree(context, *subview);
        cairo_restore(context);
    }
    cairo_restore(context);
    if (layer.borderWidth() > 0 && layer.borderColor()) {
        const double half = layer.borderWidth() / 2;
        shapePath(
            context,
            {bounds.minX() + half, bounds.minY() + half, bounds.size.width - 2 * half, bounds.size.height - 2 * half},
            layer.cornerRadius() - half, layer.maskedCorners());
        setColor(context, *layer.borderColor());
        cairo_set_line_width(context, layer.borderWidth());
        cairo_stroke(context);
    }
    if (turn != 0) cairo_restore(context);
    if (alpha < 1) {
        cairo_pop_group_to_source(context);
        cairo_paint_with_alpha(context, alpha);
    }
}

}  // namespace

ImageRef ViewRenderer::render(View& view) {
    view.layoutIfNeeded();
    const double scale = Screen::main().scale();
    const Rect bounds = view.bounds();
    const bool drawable = isFinite(bounds) && !bounds.isEmpty();
    const int width = drawable ? static_cast<int>(std::ceil(bounds.size.width * scale)) : 0;
    const int height = drawable ? static_cast<int>(std::ceil(bounds.size.height * scale)) : 0;
    ImageCanvas canvas(std::max(1, width), std::max(1, height));
    cairo_t* context = cairo_create(canvas.surface());
    cairo_scale(context, scale, scale);
    cairo_translate(context, -bounds.minX(), -bounds.minY());
    if (drawable) drawTree(context, view);
    cairo_destroy(context);
    return canvas.takeImage(scale);
}

ImageRef ViewRenderer::writePNG(View& view, const std::filesystem::path& path) {
    const ImageRef image = render(view);
    cairo_surface_t* surface = surfaceOfImage(image);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
    return image;
}

}  // namespace platform::ui
