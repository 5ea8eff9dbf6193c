#include "platform/ui/TextPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

namespace platform::ui {
namespace {

// The system font, from Debian's fonts-dejavu-core, so every machine draws the same pictures.
const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kEllipsis = "\u2026";

std::optional<std::filesystem::path> fileOf(const Font& font) {
    if (font.isSystem()) {
        return kFontFolder / (font.weight() == FontWeight::bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    }
    return FontRegistry::shared().fileOfFace(font.name());
}

// Faces stay loaded for the life of the process; a file that does not load is remembered as missing.
cairo_font_face_t* faceOf(const Font& font) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, cairo_font_face_t*> faces;
    static FT_Library library = nullptr;
    const auto path = fileOf(font);
    if (!path) return nullptr;
    const std::lock_guard lock(mutex);
    if (const auto it = faces.find(*path); it != faces.end()) return it->second;
    cairo_font_face_t* face = nullptr;
    FT_Face ftFace = nullptr;
    if ((library || FT_Init_FreeType(&library) == 0) && FT_New_Face(library, path->c_str(), 0, &ftFace) == 0) {
        face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }
    faces.emplace(*path, face);
    return face;
}

void sayMissingOnce(const Font& font) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(font.name()).second) {
        std::cerr << "platform.ui: no font file for \"" << font.name() << "\"; drawing a placeholder\n";
    }
}

struct Style {
    Font font;
    Color color;
    UnderlineStyle underline;
    UnderlineStyle strikethrough;
};

struct Char {
    std::string utf8;
    size_t style;
};

using Line = std::vector<Char>;

std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> points;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80 || points.empty()) points.emplace_back();
        points.back().push_back(static_cast<char>(byte));
    }
    return points;
}

// Runs of one style within a line, in order.
template <class Visit>
void forEachGroup(const Line& line, Visit visit) {
    size_t start = 0;
    while (start < line.size()) {
        size_t end = start;
        std::string text;
        while (end < line.size() && line[end].style == line[start].style) text += line[end++].utf8;
        visit(line[start].style, text);
        start = end;
    }
}

double groupWidth(const std::string& text, const Font& font) {
    return TextPainter::width(text, font).value_or(font.estimatedWidth(text));
}

double lineWidth(const Line& line, const std::vector<Style>& styles) {
    double width = 0;
    forEachGroup(line, [&](size_t style, const std::string& text) { width += groupWidth(text, styles[style].font); });
    return width;
}

// Greedy wrapping at spaces (or anywhere, by characters); a word wider than the box stands alone.
std::vector<Line> wrap(const Line& paragraph, double width, bool byCharacters, const std::vector<Style>& styles) {
    std::vector<Line> words;
    for (const Char& c : paragraph) {
        if (words.empty() || byCharacters || (c.utf8 != " " && words.back().back().utf8 == " ")) words.emplace_back();
        words.back().push_back(c);
    }
    std::vector<Line> lines(1);
    for (const Line& word : words) {
        Line longer = lines.back();
        longer.insert(longer.end(), word.begin(), word.end());
        if (!lines.back().empty() && lineWidth(longer, styles) > width) {
            lines.emplace_back(word);
        } else {
            lines.back() = std::move(longer);
        }
    }
    for (Line& line : lines) {
        while (!line.empty() && line.back().utf8 == " ") line.pop_back();
    }
    return lines;
}

// Cuts characters at the mode's place until the line and an ellipsis fit.
Line truncate(Line line, double width, LineBreakMode mode, const std::vector<Style>& styles) {
    if (line.empty()) return line;
    auto withEllipsis = [&](const Line& kept, size_t at) {
        Line result = kept;
        const size_t style = kept.empty() ? line.front().style : kept[std::min(at, kept.size() - 1)].style;
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), Char{kEllipsis, style});
        return result;
    };
    Line kept = line;
    while (!kept.empty()) {
        size_t at = kept.size();
        if (mode == LineBreakMode::byTruncatingHead) at = 0;
        if (mode == LineBreakMode::byTruncatingMiddle) at = kept.size() / 2;
        Line candidate = withEllipsis(kept, at);
        if (lineWidth(candidate, styles) <= width) return candidate;
        if (mode == LineBreakMode::byTruncatingHead) {
            kept.erase(kept.begin());
        } else if (mode == LineBreakMode::byTruncatingMiddle) {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2));
        } else {
            kept.pop_back();
        }
    }
    return withEllipsis(kept, 0);
}

bool ellipsizes(LineBreakMode mode) {
    return mode == LineBreakMode::byTruncatingHead || mode == LineBreakMode::byTruncatingMiddle ||
           mode == LineBreakMode::byTruncatingTail;
}

void drawGroup(cairo_t* context, const std::string& text, const Style& style, double x, double lineTop,
               double lineHeight) {
    const double width = groupWidth(text, style.font);
    cairo_font_face_t* face = faceOf(style.font);
    if (!face) {
        // A crossed box where the text would be.
        sayMissingOnce(style.font);
        cairo_set_source_rgb(context, 1, 0, 0.5);
        cairo_set_line_width(context, 1);
        cairo_rectangle(context, x + 0.5, lineTop + 0.5, std::max(0.0, width - 1), std::max(0.0, lineHeight - 1));
        cairo_move_to(context, x, lineTop);
        cairo_line_to(context, x + width, lineTop + lineHeight);
        cairo_move_to(context, x + width, lineTop);
        cairo_line_to(context, x, lineTop + lineHeight);
        cairo_stroke(context);
        return;
    }
    cairo_set_font_face(context, face);
    cairo_set_font_size(context, style.font.pointSize());
    cairo_font_extents_t extents;
    cairo_font_extents(context, &extents);
    const double baseline = lineTop + (lineHeight - extents.ascent - extents.descent) / 2 + extents.ascent;
    cairo_set_source_rgba(context, style.color.red, style.color.green, style.color.blue, style.color.alpha);
    cairo_move_to(context, x, baseline);
    cairo_show_text(context, text.c_str());
    if (style.underline != UnderlineStyle::none) {
        const double thickness = style.underline == UnderlineStyle::thick ? 2 : 1;
        cairo_set_line_width(context, thickness);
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
        const double middle = baseline - extents.ascent / 3;
        cairo_move_to(context, x, middle);
        cairo_line_to(context, x + width, middle);
        cairo_stroke(context);
    }
}

}  // namespace

cairo_font_face_t* TextPainter::fontFace(const Font& font) { return faceOf(font); }

std::optional<double> TextPainter::width(const std::string& text, const Font& font) {
    cairo_font_face_t* face = faceOf(font);
    if (!face) return std::nullopt;
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, font.pointSize(), font.pointSize());
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled, text.c_str(), &extents);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    return extents.x_advance;
}

void TextPainter::draw(cairo_t* context, const AttributedString& text, const Font& defaultFont, Color defaultColor,
                       const TextBox& box) {
    if (text.empty() || box.box.isEmpty()) return;
    std::vector<Style> styles;
    std::vector<Line> paragraphs(1);
    double lineHeight = defaultFont.lineHeight();
    for (const TextRun& run : text.runs()) {
        styles.push_back({run.attributes.font.value_or(defaultFont),
                          run.attributes.foregroundColor.value_or(defaultColor), run.attributes.underline,
                          run.attributes.strikethrough});
        lineHeight = std::max(lineHeight, styles.back().font.lineHeight());
        for (std::string& point : codePoints(run.text)) {
            if (point == "\n") {
                paragraphs.emplace_back();
            } else {
                paragraphs.back().push_back({std::move(point), styles.size() - 1});
            }
        }
    }
    const double width = box.box.size.width;
    const bool wraps =
        box.numberOfLines != 1 && (box.lineBreakMode == LineBreakMode::byWordWrapping ||
                                   box.lineBreakMode == LineBreakMode::byCharWrapping || box.numberOfLines == 0);
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs) {
        if (!wraps) {
            lines.push_back(paragraph);
            continue;
        }
        for (Line& line : wrap(paragraph, width, box.lineBreakMode == LineBreakMode::byCharWrapping, styles))
            lines.push_back(std::move(line));
    }
    // As many lines as asked for and as fit; the last one kept ends with an ellipsis when text was left out.
    size_t fitting = std::max<size_t>(1, static_cast<size_t>(std::floor(box.box.size.height / lineHeight + 1e-6)));
    if (box.numberOfLines > 0) fitting = std::min(fitting, static_cast<size_t>(box.numberOfLines));
    const bool cut = lines.size() > fitting;
    if (cut) lines.resize(fitting);
    const LineBreakMode lastMode =
        ellipsizes(box.lineBreakMode) || !wraps ? box.lineBreakMode : LineBreakMode::byTruncatingTail;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const bool tooWide = lineWidth(lines[i], styles) > width;
        if (last && cut && ellipsizes(lastMode)) {
            Line marked = lines[i];
            marked.push_back({kEllipsis, marked.empty() ? 0 : marked.back().style});
            lines[i] = lineWidth(marked, styles) <= width ? marked : truncate(lines[i], width, lastMode, styles);
        } else if (tooWide && ellipsizes(box.lineBreakMode)) {
            lines[i] = truncate(lines[i], width, box.lineBreakMode, styles);
        }
    }

    cairo_save(context);
    cairo_rectangle(context, box.box.minX(), box.box.minY(), box.box.size.width, box.box.size.height);
    cairo_clip(context);
    double top = box.box.minY() + (box.box.size.height - lineHeight * static_cast<double>(lines.size())) / 2;
    for (const Line& line : lines) {
        const double used = lineWidth(line, styles);
        double x = box.box.minX();
        if (box.alignment == TextAlignment::center) x += (width - used) / 2;
        if (box.alignment == TextAlignment::right) x += width - used;
        forEachGroup(line, [&](size_t style, const std::string& piece) {
            drawGroup(context, piece, styles[style], x, top, lineHeight);
            x += groupWidth(piece, styles[style].font);
        });
        top += lineHeight;
    }
    cairo_restore(context);
}

}  // namespace platform::ui
