/*
 * Derives the app's folders from one root that is settled once, by setRoot or by the first call
 * that needs it, and then shared under a mutex.
 */
#include "platform/foundation/FileLocations.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex rootMutex;
std::optional<std::filesystem::path> chosenRoot;

std::filesystem::path defaultRoot() {
    // A variable that is set but empty counts as unset here and below, so the search goes on to
    // the next one.
    if (const char* root = std::getenv("PALVEXA_APP_ROOT"); root && *root) return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "palvexa";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/palvexa";
    return std::filesystem::temp_directory_path() / "palvexa";
}

}  // namespace

void FileLocations::setRoot(const std::filesystem::path& root) {
    std::lock_guard lock(rootMutex);
    // Made absolute now, so a later change of working directory doesn't move the app's folders.
    chosenRoot = std::filesystem::absolute(root);
}

std::filesystem::path FileLocations::root() {
    std::lock_guard lock(rootMutex);
    // The environment is read once; changing the variables afterwards has no effect.
    if (!chosenRoot) chosenRoot = std::filesystem::absolute(defaultRoot());
    return *chosenRoot;
}

std::filesystem::path FileLocations::libraryFolder() { return root() / "Library"; }
std::filesystem::path FileLocations::cachesFolder() { return libraryFolder() / "Caches"; }
std::filesystem::path FileLocations::documentsFolder() { return root() / "Documents"; }

}  // namespace platform
