#pragma once

#include <climits>
#include <filesystem>
#include <string>

namespace platform::testing {

// A folder under `base` so deep that `relativeFile` below it can still be made and read, but any file
// with a longer name beside it (the temporary file of an atomic write) passes the system's path limit.
// Tests run as root, which ignores permissions, so this is how they make a store's writes fail.
inline std::filesystem::path unwritableRoot(const std::filesystem::path& base,
                                            const std::filesystem::path& relativeFile) {
    constexpr std::size_t kFileLength = PATH_MAX - 6;  // an atomic write adds at least 8 characters
    // The padding's separators and names: folders of 200 characters, the last one taking the rest.
    std::size_t remaining = kFileLength - base.string().size() - 1 - relativeFile.string().size();
    auto root = base;
    while (remaining > 0) {
        const std::size_t name = remaining > 256 ? 200 : remaining - 1;
        root /= std::string(name, 'd');
        remaining -= name + 1;
    }
    return root;
}

}  // namespace platform::testing
