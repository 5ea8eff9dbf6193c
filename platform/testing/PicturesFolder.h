#pragma once

#include <filesystem>
#include <string_view>

namespace platform::testing {

// Where tests leave pictures of one area (map, screens) for people to look at: pictures/<area>/
// under the build folder, made if missing. Never the work tree.
std::filesystem::path picturesFolder(std::string_view area);

}  // namespace platform::testing
