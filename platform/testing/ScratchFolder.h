#pragma once

#include <filesystem>
#include <system_error>
#include <random>
#include <string>

#include "platform/foundation/FileLocations.h"

namespace platform::testing {

// A fresh folder under the system temp folder, made the app root for the test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("palvexa-scratch-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
        FileLocations::setRoot(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace platform::testing
