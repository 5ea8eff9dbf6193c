#pragma once

#include <cairo.h>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

namespace platform::ui {

// How a text sits in a box: lines, truncation and alignment.
struct TextBox {
    Rect box;
    int numberOfLines = 1;  // 0: as many as fit
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
    TextAlignment alignment = TextAlignment::natural;
};

// Draws texts with the registered font files through FreeType: the system font is DejaVu Sans (the
// fonts-dejavu-core package). A font without a file draws a crossed box where the text goes and says
// so once on the console.
class TextPainter {
public:
    static void draw(cairo_t* context, const AttributedString& text, const Font& defaultFont, Color defaultColor,
                     const TextBox& box);
    // The advance of the text in the font, in points; nothing when the font has no file.
    static std::optional<double> width(const std::string& text, const Font& font);
    // The cairo face of the font's file (kept for the process), for drawers of their own texts; null when
    // the font has no file.
    static cairo_font_face_t* fontFace(const Font& font);
};

}  // namespace platform::ui
