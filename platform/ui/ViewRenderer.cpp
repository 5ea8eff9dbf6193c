#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

std::mutex& drawersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<ViewRenderer::ContentDrawer>& drawers() {
    static std::vector<ViewRenderer::ContentDrawer> registered;
    return registered;
}

void setColor(cairo_t* context, Color color, double alpha = 1) {
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha * alpha);
}

// The view's rectangle with the layer's rounded corners, only on the masked ones.
void shapePath(cairo_t* context, const Rect& rect, double cornerRadius, std::uint32_t corners) {
    const double radius = std::min({cornerRadius, rect.size.width / 2, rect.size.height / 2});
    cairo_new_path(context);
    if (radius <= 0) {
        cairo_rectangle(context, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
        return;
    }
    struct Corner {
        std::uint32_t mask;
        double x, y, startAngle;
    };
    const double r = radius;
    const Corner order[] = {
        {kMinXMinYCorner, rect.minX() + r, rect.minY() + r, M_PI},
        {kMaxXMinYCorner, rect.maxX() - r, rect.minY() + r, -M_PI / 2},
        {kMaxXMaxYCorner, rect.maxX() - r, rect.maxY() - r, 0},
        {kMinXMaxYCorner, rect.minX() + r, rect.maxY() - r, M_PI / 2},
    };
    const Point square[] = {
        {rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
    for (int i = 0; i < 4; ++i) {
        if (corners & order[i].mask) {
            cairo_arc(context, order[i].x, order[i].y, r, order[i].startAngle, order[i].startAngle + M_PI / 2);
        } else {
            cairo_line_to(context, square[i].x, square[i].y);
        }
    }
    cairo_close_path(context);
}

void sayOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(line).second) std::cerr << "platform.ui: " << line << "\n";
}

void drawPlaceholder(cairo_t* context, const Rect& rect) {
    cairo_set_source_rgb(context, 1, 0, 0.5);
    cairo_set_line_width(context, 1);
    cairo_rectangle(context, rect.minX() + 0.5, rect.minY() + 0.5, rect.size.width - 1, rect.size.height - 1);
    cairo_move_to(context, rect.minX(), rect.minY());
    cairo_line_to(context, rect.maxX(), rect.maxY());
    cairo_move_to(context, rect.maxX(), rect.minY());
    cairo_line_to(context, rect.minX(), rect.maxY());
    cairo_stroke(context);
}

// Where the image lands in the bounds under the content mode.
Rect imageRect(const Rect& bounds, Size image, ContentMode mode) {
    const double fit = std::min(bounds.size.width / image.width, bounds.size.height / image.height);
    const double fill = std::max(bounds.size.width / image.width, bounds.size.height / image.height);
    Size size = image;
    if (mode == ContentMode::scaleToFill) return bounds;
    if (mode == ContentMode::scaleAspectFit) size = {image.width * fit, image.height * fit};
    if (mode == ContentMode::scaleAspectFill) size = {image.width * fill, image.height * fill};
    double x = bounds.midX() - size.width / 2;
    double y = bounds.midY() - size.height / 2;
    if (mode == ContentMode::top) y = bounds.minY();
    if (mode == ContentMode::bottom) y = bounds.maxY() - size.height;
    if (mode == ContentMode::left) x = bounds.minX();
    if (mode == ContentMode::right) x = bounds.maxX() - size.width;
    return {x, y, size.width, size.height};
}

void drawImage(cairo_t* context, const ImageView& view) {
    const ImageRef& image = view.image();
    if (!image) return;
    cairo_surface_t* surface = surfaceOfImage(image);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || image->pixelWidth() <= 0 ||
        image->pixelHeight() <= 0) {
        cairo_surface_destroy(surface);
        sayOnce("the image \"" + image->name() + "\" cannot be drawn; drawing a placeholder");
        drawPlaceholder(context, view.bounds());
        return;
    }
    const Rect target = imageRect(view.bounds(), image->size(), view.contentMode());
    // A scale of 0 would leave the context in error, and nothing drawn after it would show.
    if (!(target.size.width > 0) || !(target.size.height > 0)) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_save(context);
    cairo_translate(context, target.minX(), target.minY());
    cairo_scale(context, target.size.width / image->pixelWidth(), target.size.height / image->pixelHeight());
    if (image->renderingMode() == Image::RenderingMode::alwaysTemplate) {
        // A template image keeps only its shape, filled with the view's tint.
        const Color tint = view.tintColor();
        cairo_set_source_rgba(context, tint.red, tint.green, tint.blue, tint.alpha);
        cairo_mask_surface(context, surface, 0, 0);
    } else {
        cairo_set_source_surface(context, surface, 0, 0);
        cairo_paint(context);
    }
    cairo_restore(context);
    cairo_surface_destroy(surface);
}

void drawTextField(cairo_t* context, const TextField& field) {
    const Rect bounds = field.bounds();
    if (field.borderStyle() != TextBorderStyle::none) {
        shapePath(context, {bounds.minX() + 0.5, bounds.minY() + 0.5, bounds.size.width - 1, bounds.size.height - 1},
                  field.borderStyle() == TextBorderStyle::roundedRect ? 5 : 0, kAllCorners);
        cairo_set_source_rgb(context, 0.8, 0.8, 0.8);
        cairo_set_line_width(context, 1);
        cairo_stroke(context);
    }
    const bool empty = field.text().empty();
    const AttributedString text(empty ? field.placeholder() : field.text());
    const Color color = empty ? Color{0.24, 0.24, 0.26, 0.3} : field.textColor();
    TextPainter::draw(context, text, field.font(), color,
                      {{bounds.minX() + 8, bounds.minY(), bounds.size.width - 16, bounds.size.height},
                       1,
                       LineBreakMode::byTruncatingTail,
                       field.textAlignment()});
}

// The text inside the container inset (and the content inset), wrapped at words, from the top.
void drawTextView(cairo_t* context, const TextView& view) {
    const Rect bounds = view.bounds();
    const EdgeInsets inset = view.textContainerInset();
    const EdgeInsets content = view.contentInset();
    const double left = bounds.minX() + inset.left + content.left;
    const double top = bounds.minY() + inset.top + content.top;
    const double width = bounds.size.width - inset.left - inset.right - content.left - content.right;
    const double height = bounds.size.height - inset.top - inset.bottom - content.top - content.bottom;
    const AttributedString& text =
        view.attributedText().string().empty() ? AttributedString(view.text()) : view.attributedText();
    TextBox box{{left, top, width, height}, 0, LineBreakMode::byWordWrapping, view.textAlignment()};
    box.fromTop = true;
    TextPainter::draw(context, text, view.font(), view.textColor(), box);
}

// The track, then the filled part from the left, each in its tint (grey and the tint colour by default).
void drawProgress(cairo_t* context, const ProgressView& bar) {
    const Rect bounds = bar.bounds();
    const auto fill = [&](double width, Color color) {
        cairo_rectangle(context, bounds.minX(), bounds.minY(), width, bounds.size.height);
        cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
        cairo_fill(context);
    };
    fill(bounds.size.width, bar.trackTintColor().value_or(Color{0.9, 0.9, 0.92, 1}));
    fill(bounds.size.width * bar.progress(), bar.progressTintColor().value_or(bar.tintColor()));
}

void drawContent(cairo_t* context, const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        TextBox box{label->bounds(), label->numberOfLines(), label->lineBreakMode(), label->textAlignment()};
        if (label->adjustsFontSizeToFitWidth() && label->minimumScaleFactor() > 0)
            box.minimumScaleFactor = label->minimumScaleFactor();
        TextPainter::draw(context, label->attributedText(), label->font(), label->textColor(), box);
    } else if (const auto* image = dynamic_cast<const ImageView*>(&view)) {
        drawImage(context, *image);
    } else if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(context, *field);
    } else if (const auto* textView = dynamic_cast<const TextView*>(&view)) {
        drawTextView(context, *textView);
    } else if (const auto* bar = dynamic_cast<const ProgressView*>(&view)) {
        drawProgress(context, *bar);
    }
    std::vector<ViewRenderer::ContentDrawer> registered;
    {
        const std::lock_guard lock(drawersMutex());
        registered = drawers();
    }
    for (const auto& drawer : registered) {
        if (drawer(view, context)) break;
    }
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
    drawContent(context, view);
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

void ViewRenderer::registerContentDrawer(ContentDrawer drawer) {
    const std::lock_guard lock(drawersMutex());
    drawers().push_back(std::move(drawer));
}

}  // namespace platform::ui
