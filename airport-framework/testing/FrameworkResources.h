#pragma once
// The framework bundle's images the map and the screens name, drawn by us as simple shapes with a
// letter: the "-mk" and "-selmk" pictograms of every subcategory icon and element point, "pp_65",
// the position markers and the screens' icons, each at scales 1 to 3 ("name.png", "name@2x.png", "name@3x.png").
#include <filesystem>
#include <string>
#include <vector>

namespace palvexa::testing {

// The base names written (without scale suffix or extension).
std::vector<std::string> frameworkImageNames();

// Writes every image into the folder, made when missing. Throws std::runtime_error when a file
// cannot be written.
void writeFrameworkResources(const std::filesystem::path& folder);

}  // namespace palvexa::testing
