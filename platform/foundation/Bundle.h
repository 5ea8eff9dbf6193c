#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The app's identity and its folder of resources (images, fonts, texts). The main bundle reads
// PALVEXA_BUNDLE_IDENTIFIER (default "org.palvexa." and the program's name), PALVEXA_BUNDLE_VERSION
// (default "1.0"), PALVEXA_BUNDLE_BUILD (default "1") and PALVEXA_BUNDLE_RESOURCES (default the folder
// "Resources" beside the executable).
class Bundle {
public:
    static Bundle& main();

    // A bundle of its own resource folder, e.g. a framework's; it shares the main bundle's identity.
    explicit Bundle(std::filesystem::path resourceFolder);

    std::string identifier() const;
    std::string version() const;
    std::string build() const;

    std::filesystem::path resourceFolder() const;
    void setResourceFolder(std::filesystem::path folder);

    // The file "<name>.<extension>" (just "<name>" when the extension is empty) of the resource folder,
    // when it exists. A name that is not a plain file name (a path separator, "." or "..") finds
    // nothing, so data-driven names cannot reach outside the folder.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& extension) const;

private:
    Bundle();
    mutable std::mutex mutex_;
    std::string identifier_;
    std::string version_;
    std::string build_;
    std::filesystem::path resourceFolder_;
};

}  // namespace platform
