#pragma once
// Draws the icon table's rows with the icon font into PNG files, at scales 1 to 3.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IconTable.h"

namespace palvexa::resources {

class IconPainter {
public:
    // Throws std::runtime_error when the font does not open.
    explicit IconPainter(const std::filesystem::path& font);
    ~IconPainter();
    IconPainter(const IconPainter&) = delete;
    IconPainter& operator=(const IconPainter&) = delete;

    // Writes the row's images into the folder and answers their names (a marker row has three).
    // Throws std::runtime_error when the font lacks the glyph or a file cannot be written.
    std::vector<std::string> write(const IconRow& row, const std::filesystem::path& folder) const;

private:
    struct Font;
    std::unique_ptr<Font> font_;
};

}  // namespace palvexa::resources
