#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform::files {

// File operations that report failure as an Error (domain kCocoaErrorDomain, the path under
// "NSFilePath") instead of throwing. `error` may be null.

inline constexpr std::int64_t kNoSuchFileError = 4;
inline constexpr std::int64_t kFileReadNoSuchFileError = 260;
inline constexpr std::int64_t kFileReadUnknownError = 256;
inline constexpr std::int64_t kFileWriteUnknownError = 512;
inline constexpr std::int64_t kFileWriteFileExistsError = 516;

using Bytes = std::vector<std::uint8_t>;

bool exists(const std::filesystem::path& path);
// Creates the folder and any missing parents; an existing folder is success.
bool createDirectory(const std::filesystem::path& path, Error* error = nullptr);
// Names of the folder's entries, sorted.
std::optional<std::vector<std::string>> contentsOfDirectory(const std::filesystem::path& path, Error* error = nullptr);
std::optional<std::uint64_t> fileSize(const std::filesystem::path& path, Error* error = nullptr);
// Moves a file or folder; refuses to replace an existing destination.
bool moveItem(const std::filesystem::path& from, const std::filesystem::path& to, Error* error = nullptr);
// Removes a file or a whole folder.
bool removeItem(const std::filesystem::path& path, Error* error = nullptr);
std::optional<Bytes> readContents(const std::filesystem::path& path, Error* error = nullptr);
// Writes to a temporary file beside the target, flushes it to disk and renames it over the target,
// so readers see the old or the new contents, never a mix. Creates missing parent folders.
// A replaced file keeps its permissions; `ownerOnly` makes the file readable by its owner alone.
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, Error* error = nullptr,
                     bool ownerOnly = false);
bool writeAtomically(const std::filesystem::path& path, std::string_view text, Error* error = nullptr,
                     bool ownerOnly = false);

// A file opened for appending (created when missing); flush() pushes written bytes to disk.
class AppendingFile {
public:
    static std::optional<AppendingFile> open(const std::filesystem::path& path, Error* error = nullptr);
    AppendingFile(AppendingFile&& other) noexcept;
    AppendingFile& operator=(AppendingFile&& other) noexcept;
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;
    ~AppendingFile();

    bool append(std::span<const std::uint8_t> bytes, Error* error = nullptr);
    bool append(std::string_view text, Error* error = nullptr);
    bool flush(Error* error = nullptr);
    void close();
    const std::filesystem::path& path() const { return path_; }

private:
    AppendingFile(std::filesystem::path path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}
    std::filesystem::path path_;
    int descriptor_ = -1;
};

}  // namespace platform::files
