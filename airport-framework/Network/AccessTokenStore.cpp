/*
 * Reads and replaces a single credential file under a process-wide lock, so reads and writes made
 * through this class never overlap.
 */
#include "Network/AccessTokenStore.h"

#include <mutex>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"

namespace palvexa {
namespace {

std::mutex& storeMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::filesystem::path AccessTokenStore::file() {
    return platform::FileLocations::libraryFolder() / "Credentials" / "token";
}

std::optional<std::string> AccessTokenStore::read() {
    std::lock_guard lock(storeMutex());
    const auto bytes = platform::files::readContents(file());
    // An empty file counts as no token, so a caller sends no Authorization header instead of a
    // blank one.
    if (!bytes || bytes->empty()) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool AccessTokenStore::write(const std::string& token) {
    std::lock_guard lock(storeMutex());
    return platform::files::writeAtomically(file(), token, nullptr, /*ownerOnly=*/true);
}

}  // namespace palvexa
