#include "platform/ui/GlyphLayout.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform::ui {
namespace {

// The system font, from Debian's fonts-dejavu-core, so every machine draws the same pictures.
const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";
// Characters DejaVu Sans lacks (the CJK middle dots U+30FB and U+FF65 among them) come from Droid Sans
// Fallback, from Debian's fonts-droid-fallback.
const std::filesystem::path kFallbackFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// Emoji and other pictographs that travellers put in names come from Symbola, from Debian's fonts-symbola.
const std::filesystem::path kSymbolsFile = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

std::atomic<std::size_t> layouts{0};

std::filesystem::path systemFile(FontWeight weight) {
    return kFontFolder / (weight == FontWeight::bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

std::optional<std::filesystem::path> fileOf(const Font& font) {
    if (font.isSystem()) return systemFile(font.weight());
    return FontRegistry::shared().fileOfFace(font.name());
}

struct LoadedFace {
    cairo_font_face_t* cairo = nullptr;
    FT_Face coverage = nullptr;  // a face of its own for character look-ups, so cairo's stays cairo's
};

// Faces stay loaded for the life of the process; a file that does not load is remembered as missing.
const LoadedFace* load(const std::filesystem::path& path) {
    static std::mutex mutex;
    static auto* faces = new std::map<std::filesystem::path, LoadedFace>();  // used until exit
    static FT_Library library = nullptr;
    const std::lock_guard lock(mutex);
    if (const auto it = faces->find(path); it != faces->end()) return it->second.cairo ? &it->second : nullptr;
    LoadedFace loaded;
    FT_Face drawn = nullptr;
    if ((library || FT_Init_FreeType(&library) == 0) && FT_New_Face(library, path.c_str(), 0, &drawn) == 0) {
        loaded.cairo = cairo_ft_font_face_create_for_ft_face(drawn, 0);
        if (FT_New_Face(library, path.c_str(), 0, &loaded.coverage) != 0) loaded.coverage = nullptr;
    }
    const auto& stored = faces->emplace(path, loaded).first->second;
    return stored.cairo ? &stored : nullptr;
}

// Control and formatting characters (joiners, direction marks, variation selectors, byte order mark)
// take no room and draw nothing.
bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// Decodes UTF-8; a malformed sequence is one replacement character per byte.
template <class Visit>
void forEachCodePoint(const std::string& text, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        if (!valid) {
            visit(char32_t{0xFFFD});
            ++i;
            continue;
        }
        visit(point);
        i += length;
    }
}

}  // namespace

struct GlyphLayout::SizedFace {
    const LoadedFace* loaded;
    double size;
    cairo_scaled_font_t* scaled;
    std::unordered_map<unsigned long, double> advances;
    std::unordered_map<char32_t, unsigned long> indices;

    unsigned long indexOf(char32_t c) {
        if (const auto it = indices.find(c); it != indices.end()) return it->second;
        const unsigned long index = loaded->coverage ? FT_Get_Char_Index(loaded->coverage, c) : 0;
        indices.emplace(c, index);
        return index;
    }
    double advanceOf(unsigned long index) {
        if (const auto it = advances.find(index); it != advances.end()) return it->second;
        cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &extents);
        advances.emplace(index, extents.x_advance);
        return extents.x_advance;
    }
};

cairo_font_face_t* fontFaceOf(const Font& font) {
    const auto path = fileOf(font);
    const LoadedFace* loaded = path ? load(*path) : nullptr;
    return loaded ? loaded->cairo : nullptr;
}

std::size_t GlyphLayout::layoutCount() { return layouts.load(); }

GlyphLayout::GlyphLayout(const AttributedString& text, const Font& defaultFont, Color defaultColor, double scale) {
    ++layouts;
    const auto faceAt = [&](const LoadedFace* loaded, double size) {
        for (std::uint32_t i = 0; i < faces_.size(); ++i) {
            if (faces_[i]->loaded == loaded && faces_[i]->size == size) return i;
        }
        cairo_matrix_t matrix, identity;
        cairo_matrix_init_scale(&matrix, size, size);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(loaded->cairo, &matrix, &identity, options);
        cairo_font_options_destroy(options);
        faces_.push_back(std::make_unique<SizedFace>(SizedFace{loaded, size, scaled, {}, {}}));
        return static_cast<std::uint32_t>(faces_.size() - 1);
    };
    std::size_t bytes = 0;
    for (const TextRun& run : text.runs()) bytes += run.text.size();
    glyphs_.reserve(bytes);  // at least as many bytes as characters: one allocation
    for (const TextRun& run : text.runs()) {
        Font font = run.attributes.font.value_or(defaultFont);
        if (scale != 1) font = font.withSize(font.pointSize() * scale);
        std::vector<std::uint32_t> chain;
        if (const auto path = fileOf(font)) {
            if (const LoadedFace* own = load(*path)) {
                chain.push_back(faceAt(own, font.pointSize()));
                for (const auto& fallback : {systemFile(font.weight()), kFallbackFile, kSymbolsFile}) {
                    const LoadedFace* loaded = fallback == *path ? nullptr : load(fallback);
                    if (loaded) chain.push_back(faceAt(loaded, font.pointSize()));
                }
            }
        }
        styles_.push_back({font, run.attributes.foregroundColor.value_or(defaultColor), run.attributes.underline,
                           run.attributes.strikethrough});
        chains_.push_back(std::move(chain));
        const auto style = static_cast<std::uint32_t>(styles_.size() - 1);
        forEachCodePoint(run.text, [&](char32_t c) { glyphs_.push_back(place(c, style)); });
    }
    sums_.reserve(glyphs_.size() + 1);
    sums_.push_back(0);
    for (const PlacedGlyph& glyph : glyphs_) sums_.push_back(sums_.back() + glyph.advance);
}

GlyphLayout::~GlyphLayout() {
    for (const auto& face : faces_) cairo_scaled_font_destroy(face->scaled);
}

PlacedGlyph GlyphLayout::place(char32_t codePoint, std::uint32_t style) const {
    PlacedGlyph glyph;
    glyph.codePoint = codePoint;
    glyph.style = style;
    if (codePoint == '\t') codePoint = ' ';
    if (invisible(codePoint)) {
        glyph.invisible = true;
        glyph.face = ownFace(style);
        return glyph;
    }
    const auto& chain = chains_[style];
    if (chain.empty()) {
        glyph.face = kNoFace;
        glyph.advance = styles_[style].font.pointSize() * 0.5;
        return glyph;
    }
    glyph.face = chain.front();
    for (const std::uint32_t face : chain) {
        if (const unsigned long index = faces_[face]->indexOf(codePoint)) {
            glyph.face = face;
            glyph.index = static_cast<std::uint32_t>(index);
            glyph.advance = faces_[face]->advanceOf(index);
            return glyph;
        }
    }
    glyph.missing = true;
    glyph.advance = faces_[glyph.face]->advanceOf(0);
    return glyph;
}

cairo_font_face_t* GlyphLayout::face(std::uint32_t index) const {
    return index == kNoFace ? nullptr : faces_[index]->loaded->cairo;
}

}  // namespace platform::ui
