#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/AttributedString.h"

namespace platform::ui {

// How a run of text is drawn.
struct RunStyle {
    Font font;
    Color color;
    UnderlineStyle underline = UnderlineStyle::none;
    UnderlineStyle strikethrough = UnderlineStyle::none;
};

// One glyph laid out: the face that draws it (the run's font, else the first fallback face that has
// it) and its advance. A character no face has is drawn as the font's missing-glyph box. Left-to-right
// text has one glyph per character; a shaped right-to-left stretch may join characters into one glyph
// or give one character several (its marks), each carrying the character it came from.
struct PlacedGlyph {
    char32_t codePoint = 0;
    std::uint32_t style = 0;
    std::uint32_t face = 0;   // the layout's face index; kNoFace for a font without a file
    std::uint32_t index = 0;  // glyph index in that face
    double advance = 0;       // points
    double offsetX = 0;       // points from the pen, right and up (a shaped mark's place)
    double offsetY = 0;
    std::uint8_t level = 0;  // bidirectional level: odd is right to left
    bool missing = false;    // no face has the character
    bool invisible = false;  // a control or formatting character: drawn as nothing
};

// A text laid out once: every character mapped to a glyph of a face with its advance, so any stretch's
// width is a difference of two running sums. Glyphs stay in reading order (lines are cut in it) and
// `visualOrder` puts a line's glyphs left to right. Newlines stay in as invisible glyphs.
class GlyphLayout {
public:
    GlyphLayout(const AttributedString& text, const Font& defaultFont, Color defaultColor, double scale = 1);
    ~GlyphLayout();
    GlyphLayout(const GlyphLayout&) = delete;
    GlyphLayout& operator=(const GlyphLayout&) = delete;

    const std::vector<RunStyle>& styles() const { return styles_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    // The width of glyphs [begin, end).
    double width(std::size_t begin, std::size_t end) const { return sums_[end] - sums_[begin]; }
    // One character in a style, laid out alone (the ellipsis a truncation adds).
    PlacedGlyph place(char32_t codePoint, std::uint32_t style) const;
    // The cairo face of a face index; null for kNoFace (a font without a file, drawn as a crossed box).
    cairo_font_face_t* face(std::uint32_t index) const;
    static constexpr std::uint32_t kNoFace = UINT32_MAX;
    // The face index of a style's own font, whose metrics place its lines; kNoFace without a file.
    std::uint32_t ownFace(std::uint32_t style) const {
        return chains_[style].empty() ? kNoFace : chains_[style].front();
    }

    // Layouts made in this process, for tests that bound the work a drawing does.
    static std::size_t layoutCount();

private:
    struct SizedFace;
    // Places a run holding right-to-left characters: levels from the bidirectional algorithm, and each
    // right-to-left stretch shaped (joined letters, marks) one face at a time.
    void placeBidirectional(const std::vector<char32_t>& text, std::uint32_t style);
    void shape(const std::vector<char32_t>& text, std::size_t begin, std::size_t end, std::uint32_t face,
               std::uint32_t style, std::uint8_t level);
    std::vector<RunStyle> styles_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<double> sums_;
    std::vector<std::unique_ptr<SizedFace>> faces_;
    std::vector<std::vector<std::uint32_t>> chains_;  // per style: its own face, then the fallbacks
};

// Puts glyphs in reading order into drawing order, left to right: every stretch at a level or above is
// reversed, from the highest level down to the lowest odd one.
void visualOrder(std::vector<const PlacedGlyph*>& glyphs);

// The cairo face of a font's file, loaded once for the process; null when the font has no file.
cairo_font_face_t* fontFaceOf(const Font& font);

}  // namespace platform::ui
