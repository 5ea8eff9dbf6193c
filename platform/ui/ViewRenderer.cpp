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

// Whether a subtree is drawn for its pixels or only to learn where it inks (its fading left out).
enum class Pass { draw, inkOnly };

void drawTree(cairo_t* context, const View& view, Pass pass);

// Device pixels beyond a subtree's ink that its group keeps, against any difference in where the
// measuring surface and the target place text.
constexpr double kInkMargin = 2;

// Clips the context to the device pixels from the target's origin to the far corner of what the view's
// subtree inks, or answers false when it inks nothing. A faded subtree is drawn into a group as large
// as the clip and painted back over all of it: clipped so, the group and its painting cost about what
// the subtree covers, with the same pixels (outside its ink the group is clear and painting it changes
// nothing). The group keeps the target's origin: images drawn at another origin are sampled with other
// roundings.
bool clipToInk(cairo_t* context, const View& view) {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* measuring = cairo_create(recording);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(context), fontOptions);
    cairo_set_font_options(measuring, fontOptions);
    cairo_font_options_destroy(fontOptions);
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    cairo_set_matrix(measuring, &matrix);
    drawTree(measuring, view, Pass::inkOnly);
    cairo_destroy(measuring);
    double x = 0, y = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &width, &height);
    cairo_surface_destroy(recording);
    if (width <= 0 || height <= 0 || x + width <= 0 || y + height <= 0) return false;
    cairo_identity_matrix(context);
    cairo_rectangle(context, 0, 0, std::ceil(x + width) + kInkMargin, std::ceil(y + height) + kInkMargin);
    cairo_clip(context);
    cairo_set_matrix(context, &matrix);
    return true;
}

// The context is in the view's own coordinates (its bounds).
void drawTree(cairo_t* context, const View& view, Pass pass) {
    if (view.isHidden() || view.alpha() <= 0.01 || !isFinite(view.frame()) || !isFinite(view.bounds())) return;
    const Layer& layer = view.layer();
    double alpha = view.alpha();
    // A button shows a press or a disabled state by fading its content.
    if (const auto* control = dynamic_cast<const Button*>(&view)) {
        if (!control->isEnabled()) alpha *= 0.4;
        if (control->isHighlighted()) alpha *= 0.5;
    }
    const bool faded = alpha < 1 && pass == Pass::draw;
    if (faded) {
        cairo_save(context);
        if (!clipToInk(context, view)) {
            cairo_restore(context);
            return;
        }
        cairo_push_group(context);
    }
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
        drawTree(context, *subview, pass);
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
    if (faded) {
        // Painted without the clip, which could take cairo's painting on another path.
        cairo_pattern_t* group = cairo_pop_group(context);
        cairo_restore(context);
        cairo_set_source(context, group);
        cairo_paint_with_alpha(context, alpha);
        cairo_pattern_destroy(group);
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
    if (drawable) drawTree(context, view, Pass::draw);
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
