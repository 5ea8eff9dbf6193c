/*
 * Reads the two text inputs of the icon drawing and turns them into checked rows. readGlyphNames
 * builds the map from glyph name to code point, and readIconTable needs that map to resolve its
 * second column, so the stylesheet is read first. The small helpers throw with just the bad word
 * in the message; readIconTable catches that and puts the table's path and line number in front.
 * The first bad row ends the reading, so a caller gets the whole table or an exception.
 */
#include "IconTable.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace palvexa::resources {
namespace {

std::ifstream opened(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return in;
}

IconLook lookNamed(const std::string& word) {
    if (word == "glyph") return IconLook::glyph;
    if (word == "disc") return IconLook::disc;
    if (word == "dot") return IconLook::dot;
    if (word == "marker") return IconLook::marker;
    if (word == "cone") return IconLook::cone;
    throw std::runtime_error("unknown look \"" + word + "\"");
}

Rgb colourOf(const std::string& text) {
    static const std::regex hex("#[0-9a-fA-F]{6}");
    if (!std::regex_match(text, hex)) throw std::runtime_error("colour \"" + text + "\" is no #rrggbb");
    // The pattern above has already fixed the length and the digits, so neither substr nor stoi
    // can fail here. "#ff8000" gives "ff" = 255/255 = 1.0, "80" = 128/255 = about 0.502 and "00" =
    // 0.
    const auto channel = [&](int at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
    return {channel(1), channel(3), channel(5)};
}

}  // namespace

std::map<std::string, char32_t> readGlyphNames(const std::filesystem::path& stylesheet) {
    auto in = opened(stylesheet);
    // The whole line has to match, so lines of any other form are passed over without an error.
    // The last entry of a list may lack its comma. A name that occurs twice keeps its later code
    // point.
    static const std::regex entry("^\\s*\"([a-z0-9-]+)\":\\s*([0-9A-Fa-f]+),?\\s*$");
    std::map<std::string, char32_t> glyphs;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_match(line, match, entry)) {
            glyphs[match[1]] = static_cast<char32_t>(std::stoul(match[2], nullptr, 16));
        }
    }
    if (glyphs.empty()) throw std::runtime_error("no glyph names in " + stylesheet.string());
    return glyphs;
}

std::vector<IconRow> readIconTable(const std::filesystem::path& table, const std::map<std::string, char32_t>& glyphs) {
    auto in = opened(table);
    std::vector<IconRow> rows;
    std::set<std::string> names;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The counter advances in the loop header, so skipped lines still count and an error names
        // the line an editor shows. A line of blanks alone is not empty and fails the column
        // check.
        if (line.empty() || line.front() == '#') continue;
        try {
            std::istringstream words(line);
            IconRow row;
            std::string look, colour, points, rest;
            // The last read has to fail: a sixth word makes the row as wrong as a missing fifth
            // one.
            if (!(words >> row.name >> row.glyphName >> look >> colour >> points) || (words >> rest)) {
                throw std::runtime_error("a row has five columns");
            }
            row.look = lookNamed(look);
            // Comparing the two conditions catches both mistakes at once: a cone that names a
            // glyph, and a disc whose glyph is "-".
            if ((row.look == IconLook::cone) != (row.glyphName == "-")) {
                throw std::runtime_error("the cone, and only the cone, is drawn without a glyph (\"-\")");
            }
            if (row.look != IconLook::cone) {
                const auto glyph = glyphs.find(row.glyphName);
                if (glyph == glyphs.end()) throw std::runtime_error("unknown glyph \"" + row.glyphName + "\"");
                row.codepoint = glyph->second;
            }
            row.colour = colourOf(colour);
            std::size_t used = 0;
            row.points = std::stod(points, &used);
            // stod stops at the first character it cannot use, so "30pt" yields 30 with used = 2
            // of 4 characters and is refused. The negated comparison also refuses NaN, which "<=
            // 0" would let through.
            if (used != points.size() || !(row.points > 0)) throw std::runtime_error("side \"" + points + "\"");
            if (!names.insert(row.name).second) throw std::runtime_error("\"" + row.name + "\" given twice");
            rows.push_back(std::move(row));
        } catch (const std::exception& error) {
            throw std::runtime_error(table.string() + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    return rows;
}

}  // namespace palvexa::resources
