#pragma once

#include <filesystem>

namespace platform {

// The app's folders, all under one root. The root comes from PALVEXA_APP_ROOT, else
// $XDG_DATA_HOME/palvexa, else ~/.local/share/palvexa; tests point it at a scratch folder.
class FileLocations {
public:
    static void setRoot(const std::filesystem::path& root);
    static std::filesystem::path root();
    static std::filesystem::path libraryFolder();    // <root>/Library
    static std::filesystem::path cachesFolder();     // <root>/Library/Caches
    static std::filesystem::path documentsFolder();  // <root>/Documents
};

}  // namespace platform
