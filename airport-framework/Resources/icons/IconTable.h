#pragma once
// The bundle's icon table: each image name with the icon-font glyph it is drawn from, its look,
// colour and side.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace palvexa::resources {

enum class IconLook { glyph, disc, dot, marker, cone };

struct Rgb {
    double red = 0, green = 0, blue = 0;
};

struct IconRow {
    std::string name;
    std::string glyphName;
    char32_t codepoint = 0;  // none for the cone, which is no glyph
    IconLook look = IconLook::glyph;
    Rgb colour;
    double points = 30;
};

// The font's glyph names to code points, read from its stylesheet's variables ("name": F0A3,).
std::map<std::string, char32_t> readGlyphNames(const std::filesystem::path& stylesheet);

// The rows of the table, each glyph resolved. Throws std::runtime_error naming the line of a row that
// does not read: a missing column, an unknown glyph or look, a colour that is no "#rrggbb", a side
// that is no positive number, or a name given twice.
std::vector<IconRow> readIconTable(const std::filesystem::path& table, const std::map<std::string, char32_t>& glyphs);

}  // namespace palvexa::resources
