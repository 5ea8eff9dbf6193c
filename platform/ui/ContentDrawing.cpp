// The content the kit's own views draw in pictures: labels, images, text fields and views, progress
// bars. The renderer draws backgrounds, borders and shadows around it.
#include <cairo.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <set>
#include <string>

#include "platform/ui/DrawingContext.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShapePath.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextPainter.h"

namespace platform::ui {
namespace {

// Prints a line to standard error the first time it gets that exact text. The set lives as long as
// the process, so an image that is drawn again and again is reported once, and the mutex lets
// several threads call this.
void sayOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(line).second) std::cerr << "platform.ui: " << line << "\n";
}

void drawPlaceholder(cairo_t* context, const Rect& rect) {
    cairo_set_source_rgb(context, 1, 0, 0.5);
    cairo_set_line_width(context, 1);
    // The half-unit inset and the size less 1 keep the 1-wide stroke, which cairo centres on the
    // path, inside the rectangle: for a width of 10 from 0 the path runs from 0.5 to 9.5 and the
    // ink from 0 to 10.
    cairo_rectangle(context, rect.minX() + 0.5, rect.minY() + 0.5, rect.size.width - 1, rect.size.height - 1);
    cairo_move_to(context, rect.minX(), rect.minY());
    cairo_line_to(context, rect.maxX(), rect.maxY());
    cairo_move_to(context, rect.maxX(), rect.minY());
    cairo_line_to(context, rect.minX(), rect.maxY());
    cairo_stroke(context);
}

// Where the image lands in the bounds under the content mode.
Rect imageRect(const Rect& bounds, Size image, ContentMode mode) {
    // For bounds of 100 by 50 and an image of 200 by 200 the ratios are 0.5 and 0.25. Fitting
    // takes 0.25 and gives 50 by 50 at x 25; filling takes 0.5 and gives 100 by 100 at y -25,
    // which reaches past the bounds.
    const double fit = std::min(bounds.size.width / image.width, bounds.size.height / image.height);
    const double fill = std::max(bounds.size.width / image.width, bounds.size.height / image.height);
    Size size = image;
    if (mode == ContentMode::scaleToFill) return bounds;
    if (mode == ContentMode::scaleAspectFit) size = {image.width * fit, image.height * fit};
    if (mode == ContentMode::scaleAspectFill) size = {image.width * fill, image.height * fill};
    double x = bounds.midX() - size.width / 2;
    double y = bounds.midY() - size.height / 2;
    // The edge modes replace one coordinate, so the image keeps its own size and stays centred
    // along the other axis.
    if (mode == ContentMode::top) y = bounds.minY();
    if (mode == ContentMode::bottom) y = bounds.maxY() - size.height;
    if (mode == ContentMode::left) x = bounds.minX();
    if (mode == ContentMode::right) x = bounds.maxX() - size.width;
    return {x, y, size.width, size.height};
}

void drawImage(cairo_t* context, const ImageView& view) {
    const ImageRef& image = view.image();
    if (!image) return;
    // The surface is released on each path out from here: the failure, the empty target and the
    // normal end.
    cairo_surface_t* surface = surfaceOfImage(image);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || image->pixelWidth() <= 0 ||
        image->pixelHeight() <= 0) {
        cairo_surface_destroy(surface);
        sayOnce("the image \"" + image->name() + "\" cannot be drawn; drawing a placeholder");
        drawPlaceholder(context, view.bounds());
        return;
    }
    // An image size of 0 by 0 makes the ratios infinite and a fitted size NaN (0 times infinity).
    // The test below asks for "not greater than 0", so it catches NaN as well as 0 and negative
    // sizes.
    const Rect target = imageRect(view.bounds(), image->size(), view.contentMode());
    // A scale of 0 would leave the context in error, and nothing drawn after it would show.
    if (!(target.size.width > 0) || !(target.size.height > 0)) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_save(context);
    cairo_translate(context, target.minX(), target.minY());
    // The surface is measured in pixels and the target in points: a surface 100 pixels wide on a
    // target 50 wide gets a scale of 0.5, so the whole surface covers the target.
    cairo_scale(context, target.size.width / image->pixelWidth(), target.size.height / image->pixelHeight());
    if (image->renderingMode() == Image::RenderingMode::alwaysTemplate) {
        // A template image keeps only its shape, filled with the view's tint.
        const Color tint = view.tintColor();
        cairo_set_source_rgba(context, tint.red, tint.green, tint.blue, tint.alpha);
        // The mask takes the surface's alpha and ignores its colours, painting with the current
        // source, so the tint must be set first.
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
    // The text box keeps 8 points free at the left and right, so a field 100 wide leaves 84 for
    // its single line, and longer text is cut at the tail.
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
    // The conditional makes a temporary, and the const reference keeps it alive to the end of the
    // function. The plain text is used just when the attributed text is empty.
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
    // Drawn second so that it covers the track. With a progress of 0.25, a bar 200 wide is filled
    // for 50.
    fill(bounds.size.width * bar.progress(), bar.progressTintColor().value_or(bar.tintColor()));
}

}  // namespace

void Label::draw(DrawingContext& drawing) const {
    TextBox box{bounds(), numberOfLines(), lineBreakMode(), textAlignment()};
    // The box keeps its own default scale unless the label both allows shrinking and gives a
    // factor above 0.
    if (adjustsFontSizeToFitWidth() && minimumScaleFactor() > 0) box.minimumScaleFactor = minimumScaleFactor();
    TextPainter::draw(drawing.cairo(), attributedText(), font(), textColor(), box);
}

void ImageView::draw(DrawingContext& drawing) const { drawImage(drawing.cairo(), *this); }

void TextField::draw(DrawingContext& drawing) const { drawTextField(drawing.cairo(), *this); }

void TextView::draw(DrawingContext& drawing) const { drawTextView(drawing.cairo(), *this); }

void ProgressView::draw(DrawingContext& drawing) const { drawProgress(drawing.cairo(), *this); }

}  // namespace platform::ui
