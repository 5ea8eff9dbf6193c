/*
 * Makes font values, scales them for the user's text size and keeps the table of registered font
 * files. Scaling looks up a size by text style and content size category, and leaves the unscaled
 * size in the font so that it can start from there again. A file is registered under the name
 * FreeType reads from it. Font::named accepts just the names in that table, and the layout code
 * later asks the registry for the file behind the name.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace platform::ui {
namespace {

// Point sizes of each text style from the smallest to the largest accessibility text size.
using SizeTable = std::array<double, 12>;
// The entries are indexed by the numeric value of ContentSizeCategory, so their order must match
// that enum.
constexpr SizeTable kBodySizes{14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
constexpr SizeTable kTitle1Sizes{25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58};
constexpr SizeTable kTitle2Sizes{19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56};
constexpr SizeTable kTitle3Sizes{17, 18, 19, 20, 22, 24, 26, 29, 35, 41, 47, 52};

const SizeTable& sizesOf(TextStyle style) {
    switch (style) {
        case TextStyle::title1:
            return kTitle1Sizes;
        case TextStyle::title2:
            return kTitle2Sizes;
        case TextStyle::title3:
            return kTitle3Sizes;
        case TextStyle::body:
            break;
    }
    return kBodySizes;
}

// The face name FreeType reads from a font file: its PostScript name, else family and style.
std::optional<std::string> faceName(const std::filesystem::path& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    std::optional<std::string> name;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        // The strings belong to the face, so they are copied before FT_Done_Face. A family "X"
        // with the style "Bold" gives "X-Bold", and with "Regular" just "X".
        if (const char* postScript = FT_Get_Postscript_Name(face)) {
            name = postScript;
        } else if (face->family_name) {
            name = face->family_name;
            if (face->style_name && std::string(face->style_name) != "Regular")
                *name += std::string("-") + face->style_name;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return name;
}

}  // namespace

Font::Font(std::string name, double pointSize, FontWeight weight, bool system)
    : name_(std::move(name)), pointSize_(pointSize), weight_(weight), system_(system), unscaledSize_(pointSize) {}

Font Font::system(double pointSize, FontWeight weight) {
    return Font(weight == FontWeight::bold ? "System-Bold" : "System", pointSize, weight, true);
}

std::optional<Font> Font::named(const std::string& name, double pointSize) {
    if (!FontRegistry::shared().isRegistered(name)) return std::nullopt;
    return Font(name, pointSize, FontWeight::regular, false);
}

Font Font::withSize(double pointSize) const {
    Font font = *this;
    // The new size replaces a scaled one, so the style is dropped and a later scaling starts from
    // this size.
    font.pointSize_ = pointSize;
    font.unscaledSize_ = pointSize;
    font.scalingStyle_.reset();
    return font;
}

double Font::estimatedWidth(const std::string& text) const {
    size_t characters = 0;
    // The text "café" has 5 bytes, but the second byte of é matches the continuation pattern, so 4
    // characters count; at 20 points that makes a width of 40.
    for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;  // count UTF-8 lead bytes
    return characters * pointSize_ * 0.5;
}

double FontMetrics::factor(ContentSizeCategory category) const {
    const SizeTable& sizes = sizesOf(style_);
    // The category large is divided by itself and gives 1. at() throws for a category outside the
    // 12 entries.
    return sizes.at(static_cast<size_t>(category)) / sizes.at(static_cast<size_t>(ContentSizeCategory::large));
}

Font FontMetrics::scaledFont(const Font& font) const { return scaledFont(font, Screen::main().traitCollection()); }

Font FontMetrics::scaledFont(const Font& font, const TraitCollection& traits) const {
    Font scaled = font;
    // Starting from the unscaled size keeps factors from piling up: a 10 point font scaled by 1.5
    // becomes 15, and scaling it again gives 15, not 22.5.
    scaled.unscaledSize_ = font.scalingStyle_ ? font.unscaledSize_ : font.pointSize_;
    scaled.scalingStyle_ = style_;
    scaled.pointSize_ = scaled.unscaledSize_ * factor(traits.preferredContentSizeCategory);
    return scaled;
}

double FontMetrics::scaledValue(double value) const { return scaledValue(value, Screen::main().traitCollection()); }

double FontMetrics::scaledValue(double value, const TraitCollection& traits) const {
    return value * factor(traits.preferredContentSizeCategory);
}

FontRegistry& FontRegistry::shared() {
    static auto* registry = new FontRegistry();  // never destroyed: fonts stay registered until exit
    return *registry;
}

bool FontRegistry::registerFontFile(const std::filesystem::path& path, std::string* message) {
    // The file is read before the lock is taken, so other threads can query the table meanwhile.
    const auto name = faceName(path);
    if (!name) {
        if (message) *message = "not a font file: " + path.string();
        return false;
    }
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry alone, so the first file registered under a name keeps it.
    if (!faces_.emplace(*name, path).second) {
        if (message) *message = "a face named " + *name + " is registered already";
        return false;
    }
    return true;
}

bool FontRegistry::isRegistered(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return faces_.contains(name);
}

std::optional<std::filesystem::path> FontRegistry::fileOfFace(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto found = faces_.find(name);
    if (found == faces_.end()) return std::nullopt;
    return found->second;
}

void FontRegistry::clear() {
    std::lock_guard lock(mutex_);
    faces_.clear();
}

}  // namespace platform::ui
