#pragma once

#include <filesystem>
#include <string_view>

namespace platform::testing {

// Where tests leave pictures of one area (map, screens) for people to look at: pictures/<area>/
// under the build folder, made if missing. Never the work tree.
std::filesystem::path picturesFolder(std::string_view area);

// Where tests leave what they had spoken, as WAV files: sounds/ under the build folder, made if missing.
std::filesystem::path soundsFolder();

}  // namespace platform::testing
