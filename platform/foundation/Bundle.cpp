/*
 * Holds the program's identity strings and finds files in its resource folder. Each value is taken
 * from the environment when a bundle is built, with a default worked out from the executable's
 * path. A mutex guards the fields, and the getters return copies, so the folder can be changed
 * while other threads read.
 */
#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

// A variable that is set but empty counts as unset.
std::string setting(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// If the link cannot be read the path is empty. The default identifier then ends after
// "org.palvexa." and the default folder is the relative "Resources".
std::filesystem::path executablePath() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

// A null character is refused because system calls would end the path there and look up a shorter
// name.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

Bundle& Bundle::main() {
    static auto* bundle = new Bundle();  // never destroyed: read from any thread until exit
    return *bundle;
}

Bundle::Bundle()
    : identifier_(setting("PALVEXA_BUNDLE_IDENTIFIER", "org.palvexa." + executablePath().filename().string())),
      version_(setting("PALVEXA_BUNDLE_VERSION", "1.0")),
      build_(setting("PALVEXA_BUNDLE_BUILD", "1")),
      resourceFolder_(setting("PALVEXA_BUNDLE_RESOURCES", (executablePath().parent_path() / "Resources").string())) {}

Bundle::Bundle(std::filesystem::path resourceFolder) : Bundle() { resourceFolder_ = std::move(resourceFolder); }

std::string Bundle::identifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

std::string Bundle::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::string Bundle::build() const {
    std::lock_guard lock(mutex_);
    return build_;
}

std::filesystem::path Bundle::resourceFolder() const {
    std::lock_guard lock(mutex_);
    return resourceFolder_;
}

void Bundle::setResourceFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    resourceFolder_ = std::move(folder);
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name,
                                                             const std::string& extension) const {
    const std::string fileName = extension.empty() ? name : name + "." + extension;
    // Both checks are needed: an empty name with "png" would pass as ".png", and a slash in the
    // extension shows only in the joined name.
    if (!isPlainFileName(name) || !isPlainFileName(fileName)) return std::nullopt;
    const std::filesystem::path path = resourceFolder() / fileName;
    // With an error code, a missing or unreadable file gives nothing instead of an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

}  // namespace platform
