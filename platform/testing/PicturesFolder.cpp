#include "platform/testing/PicturesFolder.h"

namespace platform::testing {

std::filesystem::path picturesFolder(std::string_view area) {
    // PALVEXA_PICTURES_DIR: the build folder's pictures/, handed in by CMake.
    auto folder = std::filesystem::path(PALVEXA_PICTURES_DIR) / area;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path soundsFolder() {
    // PALVEXA_SOUNDS_DIR: the build folder's sounds/, handed in by CMake.
    auto folder = std::filesystem::path(PALVEXA_SOUNDS_DIR);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace platform::testing
