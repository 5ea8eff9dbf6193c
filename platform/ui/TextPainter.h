#pragma once

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

namespace platform::ui {

// How a text sits in a box: lines, truncation, alignment and how far its fonts may shrink to fit.
struct TextBox {
    Rect box;
    int numberOfLines = 1;  // 0: as many as fit
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
    TextAlignment alignment = TextAlignment::natural;
    double minimumScaleFactor = 1;  // below 1: fonts shrink down to this factor before text is cut
    bool fromTop = false;           // lines start at the top of the box instead of being centred in it
};

// Draws texts with the registered font files through FreeType: the system font is DejaVu Sans (the
// fonts-dejavu-core package); a character a font lacks comes from DejaVu Sans, then Droid Sans Fallback
// (fonts-droid-fallback), then Symbola (fonts-symbola). A character no face has is drawn as the font's
// box and counted; a font without a file draws a crossed box where the text goes and says so once on the
// console.
class TextPainter {
public:
    static void draw(cairo_t* context, const AttributedString& text, const Font& defaultFont, Color defaultColor,
                     const TextBox& box);
    // The advance of the text in the font, in points; nothing when the font has no file.
    static std::optional<double> width(const std::string& text, const Font& font);
    // The size the text takes in lines at most `width` wide (no limit at 0), with at most `numberOfLines`
    // lines (0: as many as it takes); wrapped at words unless `numberOfLines` is 1.
    static Size measure(const AttributedString& text, const Font& defaultFont, double width, int numberOfLines);
    // The cairo face of the font's file (kept for the process), for drawers of their own texts; null when
    // the font has no file.
    static cairo_font_face_t* fontFace(const Font& font);
    // Characters drawn in this process that no face has (each drawn as a box), for tests to check.
    static std::size_t missingGlyphCount();
};

}  // namespace platform::ui
