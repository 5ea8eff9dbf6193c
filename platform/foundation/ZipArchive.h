#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

// Zip archives on minizip. Archives come from the network, so extraction trusts no entry: it
// writes only inside a fresh folder it makes itself and refuses the whole archive when an entry
// names an absolute path, climbs out with "..", is a link, or is larger than the limits allow.
namespace platform::zip {

// Domain of the errors below; the code says what was wrong, the description names the entry.
inline constexpr const char* kZipErrorDomain = "platform.zip";
inline constexpr std::int64_t kNotAnArchiveError = 1;
inline constexpr std::int64_t kUnsafeEntryError = 2;
inline constexpr std::int64_t kTooLargeError = 3;
inline constexpr std::int64_t kDamagedArchiveError = 4;
inline constexpr std::int64_t kWriteError = 5;

struct ExtractLimits {
    std::uint64_t maxEntryBytes = 1ull << 30;  // one unpacked entry
    std::uint64_t maxTotalBytes = 4ull << 30;  // the whole unpacked archive
    std::uint64_t maxEntries = 100000;
};

// The limits shared by a series of extractions (an archive and the archives nested in it): every
// extraction that draws on it counts its entries and unpacked bytes against the one total.
struct ExtractBudget {
    explicit ExtractBudget(const ExtractLimits& limits = {}) : limits(limits) {}
    ExtractLimits limits;
    std::uint64_t unpackedBytes = 0;
    std::uint64_t entries = 0;
};

// Unpacks the archive into a new folder made inside `parent` (which must exist) and answers that
// folder. On any failure nothing is left behind and `error` (when given) says why.
std::optional<std::filesystem::path> extractToNewFolder(const std::filesystem::path& archive,
                                                        const std::filesystem::path& parent, Error* error = nullptr,
                                                        const ExtractLimits& limits = {});
// The same, drawing on a budget that earlier extractions may have used in part.
std::optional<std::filesystem::path> extractToNewFolder(const std::filesystem::path& archive,
                                                        const std::filesystem::path& parent, ExtractBudget& budget,
                                                        Error* error = nullptr);

// Entry name inside the archive -> bytes. Names are written as given; folders are implied.
using Entries = std::map<std::string, std::string>;

// Writes a new archive file holding the entries (deflated), replacing any file at that path.
bool writeArchive(const std::filesystem::path& archive, const Entries& entries, Error* error = nullptr);
// The bytes of such an archive.
std::optional<std::string> archiveBytes(const Entries& entries, Error* error = nullptr);

}  // namespace platform::zip
