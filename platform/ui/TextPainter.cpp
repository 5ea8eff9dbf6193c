/*
 * Measures attributed text and draws it into a box with cairo, wrapping, truncating or shrinking
 * it to fit. A GlyphLayout turns the text into glyphs; paragraphs and lines are then half-open
 * index ranges into it, so trying a break or a cut costs a width lookup and no new shaping.
 * Drawing goes from arrangeFitting, which picks a font scale, through arrange, which picks the
 * lines, to drawLine and drawRun. Measuring shares the wrapping but neither truncates nor shrinks.
 * The process-wide state is a count of missing glyphs and a set of messages already printed.
 */
#include "platform/ui/TextPainter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/ui/GlyphLayout.h"

namespace platform::ui {
namespace {

constexpr char32_t kEllipsis = 0x2026;

// Counts drawings, not distinct characters: the same missing glyph drawn in two passes adds two.
// Atomic, so that threads drawing at once lose no counts.
std::atomic<std::size_t> missingDrawn{0};

// The set lives as long as the process, so a message repeated on every redraw is printed once. The
// lock covers both the set and the output.
void sayOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(line).second) std::cerr << "platform.ui: " << line << "\n";
}

// Pads to at least four hex digits, so U+00E9 but U+1F600. Even eight digits with the prefix and
// terminator fit in the buffer.
std::string codeName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// A line is the glyphs [begin, headEnd) and [tailBegin, end) with an ellipsis between them when
// characters were left out.
struct Line {
    // Indices into the layout's glyphs in text order, with begin <= headEnd <= tailBegin <= end. A
    // line without a cut has headEnd, tailBegin and end equal, so its tail is empty and nothing is
    // drawn twice.
    std::size_t begin, headEnd, tailBegin, end;
    std::optional<PlacedGlyph> ellipsis;

    static Line whole(std::size_t begin, std::size_t end) { return {begin, end, end, end, std::nullopt}; }
    double width(const GlyphLayout& layout) const {
        return layout.width(begin, headEnd) + (ellipsis ? ellipsis->advance : 0) + layout.width(tailBegin, end);
    }
};

struct Range {
    std::size_t begin, end;
};

bool isSpace(const PlacedGlyph& glyph) { return glyph.codePoint == ' '; }

// How many glyphs from `begin` on fit in the width, found by a binary search over running widths.
std::size_t fittingCount(const GlyphLayout& layout, std::size_t begin, std::size_t end, double width) {
    // Zero glyphs are taken to fit without a test. Rounding the middle up makes `low = middle`
    // advance when the two are one apart. Five glyphs of 10 in a width of 34: 3 fits, 4 does not,
    // so the answer is 3.
    std::size_t low = 0, high = end - begin;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (layout.width(begin, begin + middle) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// Greedy wrapping at spaces (or anywhere, by characters) in one pass over running widths; a word wider
// than the box is broken where it reaches the edge. Stops once `limit` lines are found, since later
// ones are not shown.
void wrap(const GlyphLayout& layout, Range paragraph, double width, bool byCharacters, std::size_t limit,
          std::vector<Range>& lines) {
    const auto& glyphs = layout.glyphs();
    // The limit counts lines added by this call, since `lines` may already hold those of earlier
    // paragraphs. Callers pass at least 1.
    const std::size_t first = lines.size();
    std::size_t lineStart = paragraph.begin;
    std::size_t i = paragraph.begin;
    const auto full = [&] { return lines.size() - first >= limit; };
    while (i < paragraph.end) {
        // A word is its ink plus the spaces after it. Fit is judged at inkEnd, so trailing spaces
        // may hang over the edge without forcing a break. By characters, each glyph is a word of
        // its own and spaces count like the rest.
        std::size_t inkEnd = i + 1;
        std::size_t wordEnd = inkEnd;
        if (!byCharacters) {
            inkEnd = i;
            while (inkEnd < paragraph.end && !isSpace(glyphs[inkEnd])) ++inkEnd;
            wordEnd = inkEnd;
            while (wordEnd < paragraph.end && isSpace(glyphs[wordEnd])) ++wordEnd;
        }
        // With glyphs of 10 and a width of 50, "ab cde fg" breaks before "cde" (60 to its end) and
        // before "fg" (60 again), giving [0, 3), [3, 7) and [7, 9). The spaces stay in the ranges
        // until trimTrailingSpaces.
        if (i > lineStart && layout.width(lineStart, inkEnd) > width) {
            lines.push_back({lineStart, i});
            lineStart = i;
            if (full()) return;
        }
        // Reached with the word at the start of its line, or with one that already fits. At least
        // one glyph is kept per piece, so a box narrower than a glyph still makes progress; a last
        // single glyph is left as it is, even if too wide.
        while (inkEnd - lineStart > 1 && layout.width(lineStart, inkEnd) > width) {
            const std::size_t kept = std::max<std::size_t>(1, fittingCount(layout, lineStart, inkEnd, width));
            lines.push_back({lineStart, lineStart + kept});
            lineStart += kept;
            if (full()) return;
        }
        i = wordEnd;
    }
    // An empty paragraph skips the loop and adds an empty range here, which is how blank lines
    // keep their height.
    lines.push_back({lineStart, paragraph.end});
}

void trimTrailingSpaces(const GlyphLayout& layout, Range& line) {
    while (line.end > line.begin && isSpace(layout.glyphs()[line.end - 1])) --line.end;
}

// The ellipsis takes the direction of the text it stands beside, so it stays at that text's cut end.
std::uint8_t levelBeside(const GlyphLayout& layout, const Line& line) {
    // The kept head comes first, then the tail; with neither, the ellipsis stands alone at level
    // 0.
    if (line.headEnd > line.begin) return layout.glyphs()[line.headEnd - 1].level;
    if (line.tailBegin < line.end) return layout.glyphs()[line.tailBegin].level;
    return 0;
}

// The most characters the line keeps with an ellipsis at the mode's place, found by a binary search over
// how many are kept: widths come from running sums, so each try costs nothing.
Line truncate(const GlyphLayout& layout, Range range, double width, LineBreakMode mode) {
    const std::size_t count = range.end - range.begin;
    // Splits the kept glyphs between the two ends. Keeping 5 of 10 leaves 5 at the end for head
    // truncation, 3 and 2 for middle truncation, and 5 at the start for tail truncation; an odd
    // glyph goes to the head.
    const auto cut = [&](std::size_t kept) {
        const std::size_t head = mode == LineBreakMode::byTruncatingHead     ? 0
                                 : mode == LineBreakMode::byTruncatingMiddle ? (kept + 1) / 2
                                                                             : kept;
        return Line{range.begin, range.begin + head, range.end - (kept - head), range.end, std::nullopt};
    };
    const auto withEllipsis = [&](Line line) {
        const auto& glyphs = layout.glyphs();
        // Fallback for a line that keeps nothing. The index is clamped because an empty last range
        // begins one past the final glyph.
        std::uint32_t style = glyphs.empty() ? 0 : glyphs[std::min(range.begin, glyphs.size() - 1)].style;
        if (line.headEnd > line.begin)
            style = glyphs[line.headEnd - 1].style;
        else if (line.tailBegin < line.end)
            style = glyphs[line.tailBegin].style;
        // Placed anew for each try, because the neighbor's style, and with it the ellipsis's
        // width, can change with the cut.
        line.ellipsis = layout.place(kEllipsis, style);
        line.ellipsis->level = levelBeside(layout, line);
        return line;
    };
    std::size_t low = 0, high = count;  // keeping `low` fits (or nothing does)
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (withEllipsis(cut(middle)).width(layout) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // When even the ellipsis alone is too wide, low stays 0 and the line is just the ellipsis,
    // clipped later by the box.
    return withEllipsis(cut(low));
}

bool ellipsizes(LineBreakMode mode) {
    return mode == LineBreakMode::byTruncatingHead || mode == LineBreakMode::byTruncatingMiddle ||
           mode == LineBreakMode::byTruncatingTail;
}

// The text laid out at one scale of its fonts and cut into the lines the box shows.
struct Arranged {
    // The lines are indices into this layout, so the two must be moved and kept together.
    std::unique_ptr<GlyphLayout> layout;
    std::vector<Line> lines;
    double lineHeight = 0;
    bool shortened = false;  // characters were left out or a line is wider than the box
};

std::vector<Range> paragraphsOf(const GlyphLayout& layout) {
    // Starts with one empty range, so there is at least one paragraph even without glyphs.
    // Newlines belong to no range: "a\nb\n" gives [0, 1), [2, 3) and the empty [4, 4).
    std::vector<Range> paragraphs{{0, 0}};
    const auto& glyphs = layout.glyphs();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].codePoint == '\n') {
            paragraphs.back().end = i;
            paragraphs.push_back({i + 1, i + 1});
        }
    }
    paragraphs.back().end = glyphs.size();
    return paragraphs;
}

// One height serves all lines, taken from the tallest font in the text. Just the default font is
// multiplied by the scale; the layout's styles are used as they stand, as drawRun does with their
// point sizes.
double lineHeightOf(const GlyphLayout& layout, const Font& defaultFont, double scale) {
    double height = defaultFont.lineHeight() * scale;
    for (const RunStyle& style : layout.styles()) height = std::max(height, style.font.lineHeight());
    return height;
}

Arranged arrange(const AttributedString& text, const Font& defaultFont, Color defaultColor, const TextBox& box,
                 double scale) {
    Arranged arranged;
    arranged.layout = std::make_unique<GlyphLayout>(text, defaultFont, defaultColor, scale);
    const GlyphLayout& layout = *arranged.layout;
    arranged.lineHeight = lineHeightOf(layout, defaultFont, scale);
    const double width = box.box.size.width;
    // As many lines as asked for and as fit; the last one kept ends with an ellipsis when text was left out.
    std::size_t fitting = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor(box.box.size.height / arranged.lineHeight + 1e-6)));
    // A box lower than one line still gets one, and the small tolerance above keeps rounding from
    // losing a line that fits exactly. Zero or less sets no limit: a height of 50 with lines of 20
    // then allows 2.
    if (box.numberOfLines > 0) fitting = std::min(fitting, static_cast<std::size_t>(box.numberOfLines));
    const bool wraps = box.numberOfLines != 1;
    std::vector<Range> ranges;
    const std::vector<Range> paragraphs = paragraphsOf(layout);
    for (const Range& paragraph : paragraphs) {
        // One line more than fits is collected, as proof that text is left over; wrapping stops
        // there, however long the text is.
        if (ranges.size() > fitting) break;
        if (!wraps) {
            // Without wrapping, a whole paragraph is one range, so a second paragraph counts as
            // text left over.
            ranges.push_back(paragraph);
            continue;
        }
        wrap(layout, paragraph, width, box.lineBreakMode == LineBreakMode::byCharWrapping, fitting + 1 - ranges.size(),
             ranges);
    }
    const bool cut = ranges.size() > fitting;
    if (cut) ranges.resize(fitting);
    if (wraps) {
        // Hanging spaces would otherwise count towards the width and shift centered and
        // right-aligned lines.
        for (Range& range : ranges) trimTrailingSpaces(layout, range);
    }
    // In a box of several lines, even the wrapping and clipping modes end the last line with a
    // tail ellipsis. A single line keeps its own mode, so it can be cut without a mark.
    const LineBreakMode lastMode =
        ellipsizes(box.lineBreakMode) || !wraps ? box.lineBreakMode : LineBreakMode::byTruncatingTail;
    arranged.shortened = cut;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Range range = ranges[i];
        const bool last = i + 1 == ranges.size();
        // After trimming, a wrapped line can be too wide just by holding a single glyph wider than
        // the box; unwrapped paragraphs can be so at any length.
        const bool tooWide = layout.width(range.begin, range.end) > width;
        arranged.shortened = arranged.shortened || tooWide;
        Line line = Line::whole(range.begin, range.end);
        if (last && cut && ellipsizes(lastMode)) {
            // The last line shown takes the rest of its paragraph, cut where the box ends.
            Range rest = range;
            for (const Range& paragraph : paragraphs) {
                // Both ends are inclusive so that an empty paragraph matches too. The newline
                // between paragraphs keeps the match unique.
                if (paragraph.begin <= range.begin && range.begin <= paragraph.end) rest.end = paragraph.end;
            }
            if (rest.end > range.end && layout.width(rest.begin, rest.end) > width) {
                // Fills the line past its last word break. In "ab cde fg" with glyphs and ellipsis
                // of 10, a width of 50 and two lines, the second was "cde"; its rest "cde fg"
                // needs 60, so "cde " and the ellipsis are kept, 50 in all.
                line = truncate(layout, rest, width, lastMode);
            } else {
                // The line already ends its paragraph, or just trailing spaces follow, so the
                // ellipsis stands for later paragraphs. It is added after the full line if there
                // is room; otherwise glyphs give way to it.
                Line marked = line;
                const auto& glyphs = layout.glyphs();
                const std::uint32_t style = range.end > range.begin ? glyphs[range.end - 1].style : 0;
                marked.ellipsis = layout.place(kEllipsis, glyphs.empty() ? 0 : style);
                marked.ellipsis->level = levelBeside(layout, marked);
                line = marked.width(layout) <= width ? marked : truncate(layout, range, width, lastMode);
            }
        } else if (tooWide && ellipsizes(box.lineBreakMode)) {
            // Clipping, in the next branch, keeps one glyph beyond those that fit, so the one
            // crossing the edge is partly seen. Centered and right-aligned lines stay whole,
            // because their overflow also reaches the left side and their full width sets where
            // they start.
            line = truncate(layout, range, width, box.lineBreakMode);
        } else if (tooWide && (box.alignment == TextAlignment::left || box.alignment == TextAlignment::natural)) {
            // Clipped at the right edge: glyphs past it are not drawn at all.
            line = Line::whole(range.begin,
                               range.begin + std::min(range.end - range.begin,
                                                      fittingCount(layout, range.begin, range.end, width) + 1));
        }
        arranged.lines.push_back(std::move(line));
    }
    return arranged;
}

// The widest paragraph of the text as laid out.
double widestLine(const Arranged& arranged) {
    // Measured on uncut paragraphs, so the result is the natural width even where arrange
    // shortened the lines.
    double widest = 0;
    for (const Range& paragraph : paragraphsOf(*arranged.layout))
        widest = std::max(widest, arranged.layout->width(paragraph.begin, paragraph.end));
    return widest;
}

// Shrinks the fonts as far as the box allows until the text fits: for one line straight to the ratio of
// widths (hinted advances can need a second step), for more lines by halving the interval a few times.
Arranged arrangeFitting(const AttributedString& text, const Font& defaultFont, Color defaultColor, const TextBox& box) {
    Arranged full = arrange(text, defaultFont, defaultColor, box, 1);
    // The lower bound keeps the scale above zero. A minimum of 1 turns shrinking off, and the text
    // stays truncated at full size.
    const double minimum = std::clamp(box.minimumScaleFactor, 0.01, 1.0);
    if (!full.shortened || minimum >= 1) return full;
    if (box.numberOfLines == 1) {
        double scale = 1;
        double natural = widestLine(full);
        for (int step = 0; step < 4 && natural > box.box.size.width && scale > minimum; ++step) {
            // A natural width of 125 in a box of 100 gives 0.8; if the text then measures 101, the
            // next step gives about 0.79. The loop ends after four layouts or at the minimum, and
            // what is still too wide keeps the truncation arrange gave it.
            scale = std::max(minimum, scale * box.box.size.width / natural);
            Arranged smaller = arrange(text, defaultFont, defaultColor, box, scale);
            natural = widestLine(smaller);
            full = std::move(smaller);
        }
        return full;
    }
    Arranged smallest = arrange(text, defaultFont, defaultColor, box, minimum);
    // Checked before the search, which needs a scale that fits to start from. If even the smallest
    // is too big, it is shown truncated.
    if (smallest.shortened) return smallest;
    double low = minimum, high = 1;  // fits at low, not at high
    // Six halvings narrow the interval to 1/64: from a minimum of 0.5, to within 0.008 of the
    // largest fitting scale. The last arrangement that fitted is kept, so it need not be laid out
    // again.
    for (int step = 0; step < 6; ++step) {
        const double middle = (low + high) / 2;
        Arranged tried = arrange(text, defaultFont, defaultColor, box, middle);
        if (tried.shortened) {
            high = middle;
        } else {
            low = middle;
            smallest = std::move(tried);
        }
    }
    return smallest;
}

void drawCrossedBox(cairo_t* context, const Font& font, double x, double top, double width, double height) {
    sayOnce("no font file for \"" + font.name() + "\"; drawing a placeholder");
    cairo_set_source_rgb(context, 1, 0, 0.5);
    cairo_set_line_width(context, 1);
    // The half-unit inset puts the 1-wide outline on whole pixels at unit scale and keeps it
    // inside the box. Sizes below 1 are held at zero.
    cairo_rectangle(context, x + 0.5, top + 0.5, std::max(0.0, width - 1), std::max(0.0, height - 1));
    cairo_move_to(context, x, top);
    cairo_line_to(context, x + width, top + height);
    cairo_move_to(context, x + width, top);
    cairo_line_to(context, x, top + height);
    cairo_stroke(context);
}

// Strokes in the context's current color, so drawRun must have set the style's color before.
// Offsets below the baseline are fixed and do not grow with the font.
void drawDecorations(cairo_t* context, const RunStyle& style, double x, double width, double baseline, double ascent) {
    if (style.underline != UnderlineStyle::none) {
        cairo_set_line_width(context, style.underline == UnderlineStyle::thick ? 2 : 1);
        cairo_move_to(context, x, baseline + 2);
        cairo_line_to(context, x + width, baseline + 2);
        if (style.underline == UnderlineStyle::doubleLine) {
            cairo_move_to(context, x, baseline + 4);
            cairo_line_to(context, x + width, baseline + 4);
        }
        cairo_stroke(context);
    }
    if (style.strikethrough != UnderlineStyle::none) {
        cairo_set_line_width(context, style.strikethrough == UnderlineStyle::thick ? 2 : 1);
        // A third of the ascent above the baseline, since y grows downwards: with an ascent of 12,
        // 4 above it.
        const double middle = baseline - ascent / 3;
        cairo_move_to(context, x, middle);
        cairo_line_to(context, x + width, middle);
        cairo_stroke(context);
    }
}

// Draws glyphs of one style from x on, each face's glyphs with that face; answers the width drawn.
double drawRun(cairo_t* context, const GlyphLayout& layout, const std::vector<const PlacedGlyph*>& run, double x,
               double top, double lineHeight) {
    // The run must not be empty and must hold a single style, as drawLine builds it; the first
    // glyph speaks for the rest.
    const RunStyle& style = layout.styles()[run.front()->style];
    double width = 0;
    for (const PlacedGlyph* glyph : run) width += glyph->advance;
    cairo_font_face_t* own = layout.face(layout.ownFace(run.front()->style));
    if (!own) {
        drawCrossedBox(context, style.font, x, top, width, lineHeight);
        // The width is returned for the placeholder too, so the runs after it keep their places.
        return width;
    }
    cairo_set_font_face(context, own);
    cairo_set_font_size(context, style.font.pointSize());
    cairo_font_extents_t extents;
    cairo_font_extents(context, &extents);
    // Centers the font's own ascent and descent in the line: a height of 20 with 12 and 4 puts the
    // baseline 14 below the top. Taken from the style's own face, so glyphs borrowed from other
    // faces sit on the same baseline.
    const double baseline = top + (lineHeight - extents.ascent - extents.descent) / 2 + extents.ascent;
    cairo_set_source_rgba(context, style.color.red, style.color.green, style.color.blue, style.color.alpha);
    std::vector<cairo_glyph_t> glyphs;
    double pen = x;
    std::size_t i = 0;
    while (i < run.size()) {
        const std::uint32_t face = run[i]->face;
        glyphs.clear();
        // Gathers neighbors that share a face, because cairo shows glyphs with one current face at
        // a time.
        for (; i < run.size() && run[i]->face == face; ++i) {
            if (!run[i]->invisible)
                glyphs.push_back({run[i]->index, pen + run[i]->offsetX, baseline - run[i]->offsetY});
            if (run[i]->missing) {
                ++missingDrawn;
                sayOnce("no font has " + codeName(run[i]->codePoint) + "; drawing a box");
            }
            // Invisible glyphs advance the pen as well, which keeps the drawn positions equal to
            // the measured widths.
            pen += run[i]->advance;
        }
        // A stretch of invisible glyphs leaves nothing to show; the index has already moved past
        // it.
        if (glyphs.empty()) continue;
        cairo_set_font_face(context, layout.face(face));
        cairo_set_font_size(context, style.font.pointSize());
        cairo_show_glyphs(context, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    drawDecorations(context, style, x, width, baseline, extents.ascent);
    return width;
}

void drawLine(cairo_t* context, const GlyphLayout& layout, const Line& line, double x, double top, double lineHeight) {
    // Pointers into the layout and to the line's own ellipsis, so both must outlive this call.
    std::vector<const PlacedGlyph*> glyphs;
    glyphs.reserve(line.headEnd - line.begin + (line.ellipsis ? 1 : 0) + line.end - line.tailBegin);
    for (std::size_t i = line.begin; i < line.headEnd; ++i) glyphs.push_back(&layout.glyphs()[i]);
    if (line.ellipsis) glyphs.push_back(&*line.ellipsis);
    for (std::size_t i = line.tailBegin; i < line.end; ++i) glyphs.push_back(&layout.glyphs()[i]);
    // Reordering comes before the split into runs, since a run must be glyphs that are neighbors
    // on screen, not just in the text.
    visualOrder(glyphs);
    std::vector<const PlacedGlyph*> run;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        run.push_back(glyphs[i]);
        if (i + 1 == glyphs.size() || glyphs[i + 1]->style != glyphs[i]->style) {
            x += drawRun(context, layout, run, x, top, lineHeight);
            run.clear();
        }
    }
}

}  // namespace

cairo_font_face_t* TextPainter::fontFace(const Font& font) { return fontFaceOf(font); }

// Grows over the life of the process; nothing in this code resets it.
std::size_t TextPainter::missingGlyphCount() { return missingDrawn.load(); }

std::optional<double> TextPainter::width(const std::string& text, const Font& font) {
    // An empty result tells the caller that the font has no face, which differs from a width of 0.
    // The text is measured as one stretch, without splitting at newlines.
    if (!fontFaceOf(font)) return std::nullopt;
    const GlyphLayout layout(AttributedString(text), font, Color::black());
    return layout.width(0, layout.glyphs().size());
}

Size TextPainter::measure(const AttributedString& text, const Font& defaultFont, double width, int numberOfLines) {
    if (text.empty()) return {0, 0};
    const GlyphLayout layout(text, defaultFont, Color::black());
    const std::size_t limit = numberOfLines > 0 ? static_cast<std::size_t>(numberOfLines) : SIZE_MAX;
    // A width of zero or less means unbounded: lines then end at newlines alone, as they do with a
    // limit of one line.
    const bool wraps = numberOfLines != 1 && width > 0;
    std::vector<Range> paragraphs = paragraphsOf(layout);
    std::vector<Range> lines;
    for (const Range& paragraph : paragraphs) {
        if (lines.size() >= limit) break;
        if (wraps) {
            // Breaks at spaces whatever the mode in which the text will later be drawn, since no
            // mode is passed in. The limit shrinks by the lines already found.
            wrap(layout, paragraph, width, false, limit - lines.size(), lines);
        } else {
            lines.push_back(paragraph);
        }
    }
    if (lines.size() > limit) lines.resize(limit);
    double widest = 0;
    // Without wrapping, the width covers all paragraphs, including those beyond the line limit,
    // while the height counts just the kept lines.
    for (Range& line : wraps ? lines : paragraphs) {
        if (wraps) trimTrailingSpaces(layout, line);
        widest = std::max(widest, layout.width(line.begin, line.end));
    }
    // A single glyph wider than the box can exceed the width, so the answer is capped at what was
    // offered.
    if (wraps) widest = std::min(widest, width);
    return {widest, lineHeightOf(layout, defaultFont, 1) * static_cast<double>(lines.size())};
}

void TextPainter::draw(cairo_t* context, const AttributedString& text, const Font& defaultFont, Color defaultColor,
                       const TextBox& box) {
    if (text.empty() || box.box.isEmpty()) return;
    const Arranged arranged = arrangeFitting(text, defaultFont, defaultColor, box);
    const double width = box.box.size.width;
    // Paired with the restore at the end, so the clip and the colors set while drawing do not
    // reach the caller's later drawing.
    cairo_save(context);
    cairo_rectangle(context, box.box.minX(), box.box.minY(), box.box.size.width, box.box.size.height);
    cairo_clip(context);
    const double used = arranged.lineHeight * static_cast<double>(arranged.lines.size());
    // A height of 50 with 40 used starts 5 down. If the lines need more than the height, the
    // offset is negative and the clip trims top and bottom alike.
    double top = box.box.minY() + (box.fromTop ? 0 : (box.box.size.height - used) / 2);
    for (const Line& line : arranged.lines) {
        // Includes the ellipsis and leaves out the dropped glyphs, so a truncated line is aligned
        // by what is really drawn.
        const double lineWidth = line.width(*arranged.layout);
        double x = box.box.minX();
        if (box.alignment == TextAlignment::center) x += (width - lineWidth) / 2;
        if (box.alignment == TextAlignment::right) x += width - lineWidth;
        drawLine(context, *arranged.layout, line, x, top, arranged.lineHeight);
        top += arranged.lineHeight;
    }
    cairo_restore(context);
}

}  // namespace platform::ui
