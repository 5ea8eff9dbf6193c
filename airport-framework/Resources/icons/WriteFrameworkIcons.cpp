// Draws the framework bundle's images from the icon table and the icon font, and lists their names
// in "images.txt" of the bundle.
#include <exception>
#include <fstream>
#include <iostream>
#include <string_view>

#include "IconPainter.h"
#include "IconTable.h"

namespace {

constexpr std::string_view kUsage =
    "usage: write-framework-icons <icon table> <glyph stylesheet> <icon font> <bundle folder>\n"
    "Draws every image of the icon table at scales 1 to 3 into the bundle folder and lists the\n"
    "names written in its images.txt.\n";

}  // namespace

int main(int argc, char** argv) {
    // Help that was asked for goes to standard output with status 0. A wrong number of arguments
    // prints the same text to standard error with status 2, which keeps it apart from status 1 for
    // a failed run.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 5) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        using namespace palvexa::resources;
        const std::filesystem::path folder = argv[4];
        std::filesystem::create_directories(folder);
        // The table is read to its end and the font opened before images.txt is opened, because
        // opening it empties an earlier list. A bad row therefore leaves the old list as it was.
        const auto rows = readIconTable(argv[1], readGlyphNames(argv[2]));
        const IconPainter painter(argv[3]);
        std::ofstream listing(folder / "images.txt");
        for (const auto& row : rows) {
            for (const auto& name : painter.write(row, folder)) listing << name << "\n";
        }
        // A stream's error state stays set, so this one check after the flush covers a failed open
        // and every earlier write to the list.
        if (!listing.flush()) throw std::runtime_error("cannot write the image list");
    } catch (const std::exception& error) {
        std::cerr << "write-framework-icons: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
