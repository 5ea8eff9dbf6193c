/*
 * Turns attributed text into a list of glyphs with their faces and advances, for measuring and
 * drawing. Each run gets a style and a chain of faces: its own, then the fallbacks that load. Runs
 * without right-to-left letters are placed character by character; the others are split by
 * bidirectional level, and their right-to-left stretches are shaped by HarfBuzz. Glyphs are stored
 * in reading order beside a running sum of advances, and visualOrder rearranges a set of them for
 * drawing. Loaded faces are shared by the process, while sized faces and their caches belong to
 * one layout.
 */
#include "platform/ui/GlyphLayout.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include FT_FREETYPE_H

#include <algorithm>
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
    FT_Face coverage = nullptr;   // a face of its own for character look-ups, so cairo's stays cairo's
    hb_font_t* shaper = nullptr;  // for right-to-left text, at the face's own units
    double unitsPerEm = 1;
};

// Faces stay loaded for the life of the process; a file that does not load is remembered as missing.
const LoadedFace* load(const std::filesystem::path& path) {
    static std::mutex mutex;
    static auto* faces = new std::map<std::filesystem::path, LoadedFace>();  // used until exit
    static FT_Library library = nullptr;
    // The lock covers both the map and the FreeType library, which must not open faces from two
    // threads at once.
    const std::lock_guard lock(mutex);
    // std::map keeps its nodes in place, so pointers handed out earlier stay valid when more files
    // are added.
    if (const auto it = faces->find(path); it != faces->end()) return it->second.cairo ? &it->second : nullptr;
    LoadedFace loaded;
    FT_Face drawn = nullptr;
    if ((library || FT_Init_FreeType(&library) == 0) && FT_New_Face(library, path.c_str(), 0, &drawn) == 0) {
        loaded.cairo = cairo_ft_font_face_create_for_ft_face(drawn, 0);
        // Without a coverage face indexOf answers 0, so characters go on to the next face in the
        // chain.
        if (FT_New_Face(library, path.c_str(), 0, &loaded.coverage) != 0) loaded.coverage = nullptr;
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        hb_face_t* face = hb_face_create(blob, 0);
        loaded.shaper = hb_font_create(face);  // scaled to the face's units by default
        loaded.unitsPerEm = std::max(1u, hb_face_get_upem(face));
        // HarfBuzz counts references: the font holds the face and the face holds the blob, so
        // these calls drop just the local references.
        hb_face_destroy(face);
        hb_blob_destroy(blob);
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

// Letters of the scripts written right to left (Hebrew, Arabic, Syriac, Thaana, N'Ko and their
// presentation forms and historic relatives): a run without any is laid out as it always was.
bool rightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// Each character's bidirectional level, the paragraph's direction taken from its first strong
// character; all zero when the algorithm fails.
std::vector<std::uint8_t> bidirectionalLevels(const std::vector<char32_t>& text) {
    // ICU works on UTF-16, so a character above U+FFFF takes two units, and unitOf remembers where
    // each character starts.
    std::vector<UChar> units;
    std::vector<std::size_t> unitOf;
    for (const char32_t c : text) {
        unitOf.push_back(units.size());
        if (c > 0xFFFF) {
            // 0xD7C0 is 0xD800 less the 0x40 that 0x10000 contributes after the shift. U+1F600
            // gives 0xD7C0 + 0x7D = 0xD83D here and 0xDC00 | 0x200 = 0xDE00 below.
            units.push_back(static_cast<UChar>(0xD7C0 + (c >> 10)));
            units.push_back(static_cast<UChar>(0xDC00 | (c & 0x3FF)));
        } else {
            units.push_back(static_cast<UChar>(c));
        }
    }
    std::vector<std::uint8_t> levels(text.size(), 0);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(units.size()), 0, &status);
    // ICU calls do nothing once the status holds an error, so a failed open also ends at the one
    // check below, with the levels left at 0.
    ubidi_setPara(bidi, units.data(), static_cast<int32_t>(units.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_SUCCESS(status)) {
        for (std::size_t i = 0; i < text.size(); ++i)
            levels[i] = ubidi_getLevelAt(bidi, static_cast<int32_t>(unitOf[i]));
    }
    ubidi_close(bidi);
    return levels;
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
        // Checked before the loop, so that a sequence cut off by the end of the text is not read
        // past it.
        bool valid = length > 0 && i + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            // For the bytes E3 83 BB the value grows from 3 to 0xC3 to 0x30FB, six bits at a time.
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

// One face at one size, with the glyph look-ups made so far. It borrows the loaded face, which
// lives until exit, and its scaled font is released by the layout's destructor.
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

// The result still belongs to the process-wide cache, with no reference added for the caller. It
// is null when the font has no file or the file does not load.
cairo_font_face_t* fontFaceOf(const Font& font) {
    const auto path = fileOf(font);
    const LoadedFace* loaded = path ? load(*path) : nullptr;
    return loaded ? loaded->cairo : nullptr;
}

std::size_t GlyphLayout::layoutCount() { return layouts.load(); }

GlyphLayout::GlyphLayout(const AttributedString& text, const Font& defaultFont, Color defaultColor, double scale) {
    ++layouts;
    // Gives the index of a face at a size, adding it on first use. Faces are appended and not
    // moved about, so indices already stored in chains and glyphs stay right.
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
        // The style keeps this scaled font, so advances come out in scaled units: 12 points at a
        // scale of 2 are measured at 24.
        if (scale != 1) font = font.withSize(font.pointSize() * scale);
        std::vector<std::uint32_t> chain;
        // If the run's own face does not load, the chain stays empty without trying the fallbacks,
        // and place() uses half-em advances.
        if (const auto path = fileOf(font)) {
            if (const LoadedFace* own = load(*path)) {
                chain.push_back(faceAt(own, font.pointSize()));
                for (const auto& fallback : {systemFile(font.weight()), kFallbackFile, kSymbolsFile}) {
                    const LoadedFace* loaded = fallback == *path ? nullptr : load(fallback);
                    if (loaded) chain.push_back(faceAt(loaded, font.pointSize()));
                }
            }
        }
        // Styles and chains grow together because one index reads both, and both must be in place
        // before the run's glyphs are.
        styles_.push_back({font, run.attributes.foregroundColor.value_or(defaultColor), run.attributes.underline,
                           run.attributes.strikethrough});
        chains_.push_back(std::move(chain));
        const auto style = static_cast<std::uint32_t>(styles_.size() - 1);
        std::vector<char32_t> points;
        forEachCodePoint(run.text, [&](char32_t c) { points.push_back(c); });
        // Shaping needs a face, so a run with an empty chain takes the plain path even when it has
        // right-to-left letters.
        if (std::ranges::any_of(points, rightToLeft) && !chains_.back().empty()) {
            placeBidirectional(points, style);
        } else {
            for (const char32_t c : points) glyphs_.push_back(place(c, style));
        }
    }
    sums_.reserve(glyphs_.size() + 1);
    // There is one sum more than there are glyphs: advances of 5, 7 and 6 give 0, 5, 12 and 18,
    // and the last two glyphs span 18 - 5 = 13.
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
    // The tab becomes a space after the glyph has recorded the real character; left as it is, it
    // would count as invisible.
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

// Cuts the text into stretches of one level. Even levels run left to right and are placed like
// plain text; odd ones are shaped face by face.
void GlyphLayout::placeBidirectional(const std::vector<char32_t>& text, std::uint32_t style) {
    const std::vector<std::uint8_t> levels = bidirectionalLevels(text);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin + 1;
        while (end < text.size() && levels[end] == levels[begin]) ++end;
        if (levels[begin] % 2 == 0) {
            for (std::size_t i = begin; i < end; ++i) {
                glyphs_.push_back(place(text[i], style));
                glyphs_.back().level = levels[begin];
            }
        } else {
            // One shaping per face: a character no earlier face has (or none) stays with its neighbours.
            std::size_t start = begin;
            while (start < end) {
                const std::uint32_t face = place(text[start], style).face;
                std::size_t stop = start + 1;
                while (stop < end) {
                    const PlacedGlyph next = place(text[stop], style);
                    // An invisible or missing character reports the font's own face, which says
                    // nothing about the face its neighbours need, so it does not end the stretch.
                    if (next.face != face && !next.invisible && !next.missing) break;
                    ++stop;
                }
                shape(text, start, stop, face, style, levels[begin]);
                start = stop;
            }
        }
        begin = end;
    }
}

void GlyphLayout::shape(const std::vector<char32_t>& text, std::size_t begin, std::size_t end, std::uint32_t face,
                        std::uint32_t style, std::uint8_t level) {
    const SizedFace& sized = *faces_[face];
    std::vector<std::uint32_t> shaped(text.begin(), text.end());
    std::ranges::replace(shaped, U'\t', U' ');
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole run goes in as context, so letters join across the face's stretch ends.
    hb_buffer_add_utf32(buffer, shaped.data(), static_cast<int>(shaped.size()), static_cast<unsigned>(begin),
                        static_cast<int>(end - begin));
    // The odd level fixes the direction. The guess below then fills in what is still unset, the
    // script and the language.
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(sized.loaded->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // HarfBuzz measures in the face's units: at size 16 with 2048 units to the em, an advance of
    // 1024 becomes 8.
    const double scale = sized.size / sized.loaded->unitsPerEm;
    // HarfBuzz answers in drawing order; the layout keeps reading order, and drawing turns it back.
    for (unsigned k = count; k-- > 0;) {
        PlacedGlyph glyph;
        // The cluster indexes the whole text, not the stretch. A ligature yields one glyph for
        // several characters, so glyphs and characters need not pair up one to one.
        glyph.codePoint = text[infos[k].cluster];
        glyph.style = style;
        glyph.face = face;
        glyph.level = level;
        if (invisible(glyph.codePoint == '\t' ? U' ' : glyph.codePoint)) {
            glyph.invisible = true;
        } else {
            glyph.index = infos[k].codepoint;
            glyph.missing = glyph.index == 0;
            glyph.advance = positions[k].x_advance * scale;
            glyph.offsetX = positions[k].x_offset * scale;
            glyph.offsetY = positions[k].y_offset * scale;
        }
        glyphs_.push_back(glyph);
    }
    hb_buffer_destroy(buffer);
}

void visualOrder(std::vector<const PlacedGlyph*>& glyphs) {
    // With no odd level lowestOdd stays at 255, no level reaches it, and the order is left as it
    // was.
    std::uint8_t highest = 0, lowestOdd = UINT8_MAX;
    for (const PlacedGlyph* glyph : glyphs) {
        highest = std::max(highest, glyph->level);
        if (glyph->level % 2 == 1) lowestOdd = std::min(lowestOdd, glyph->level);
    }
    // From the highest level down to the lowest odd one, each stretch at or above the level is
    // reversed. Take a B C 1 2 D e with levels 0 1 1 2 2 1 0: level 2 gives a B C 2 1 D e, then
    // level 1 gives a D 1 2 C B e, so the digits read forwards again inside the reversed letters.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        auto from = glyphs.begin();
        while (from != glyphs.end()) {
            from = std::find_if(from, glyphs.end(), [&](const PlacedGlyph* g) { return g->level >= level; });
            const auto to = std::find_if(from, glyphs.end(), [&](const PlacedGlyph* g) { return g->level < level; });
            std::reverse(from, to);
            from = to;
        }
    }
}

cairo_font_face_t* GlyphLayout::face(std::uint32_t index) const {
    return index == kNoFace ? nullptr : faces_[index]->loaded->cairo;
}

}  // namespace platform::ui
