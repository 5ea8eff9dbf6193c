/*
 * Unpacks zip archives into a folder created for the purpose and builds new archives from named
 * byte strings. For extraction, control passes from extractToNewFolder to Extraction, which walks
 * the archive entry by entry, checks each name, kind and declared size, and then copies the data
 * in chunks. ExtractionFolder deletes the partial result unless keep() is reached, so an early
 * return needs no cleanup of its own. The ExtractBudget passed by reference carries entry and byte
 * counts from one extraction to the next, and counts from a failed extraction stay in it. Writing
 * goes through writeArchive, which archiveBytes wraps with a temporary file.
 */
#include "platform/foundation/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/foundation/Files.h"

namespace platform::zip {

namespace {

// Compared with the high byte of an entry's "version made by" field; 3 marks a Unix host, whose
// entries carry a file mode in the external attributes.
constexpr unsigned kUnixHost = 3;
constexpr std::size_t kChunk = 64 * 1024;

Error zipError(std::int64_t code, const std::string& message) {
    return Error(kZipErrorDomain, code, {{kLocalizedDescriptionKey, message}});
}

// Answers false in every case so that a caller can report and return in one statement; a null
// `error` merely drops the details.
bool fail(Error* error, std::int64_t code, const std::string& message) {
    if (error) *error = zipError(code, message);
    return false;
}

// The entry's path below the extraction folder, or nothing when it could leave that folder.
std::optional<std::filesystem::path> safeRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 0;
    // The bound is inclusive because a name ending in '/' leaves `start` equal to the size; the
    // last part is then empty and is skipped. "a//./b/" gives a/b, while "a/../b" is refused
    // outright rather than resolved.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Names such as "./" pass the loop but would denote the extraction folder itself.
    if (relative.empty()) return std::nullopt;
    return relative;
}

// Links, devices and pipes are refused; only files and folders are unpacked.
bool isPlainFileOrFolder(const unz_file_info64& info) {
    // The upper 16 bits of the attributes are a Unix mode only when the entry was made on a Unix
    // host, so for other hosts there is no type to test.
    if ((info.version >> 8) != kUnixHost) return true;
    const unsigned long type = (info.external_fa >> 16) & S_IFMT;
    // Type 0 means that the archiver recorded no file type, and it is accepted as plain. A
    // symbolic link has S_IFLNK here and fails all three tests.
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

// Lets a unique_ptr own the minizip handle. unique_ptr skips its deleter for null, so a failed
// open needs no special handling.
struct UnzipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};

// Owns a folder on disk for as long as keep_ is false: the destructor then removes it with
// whatever was unpacked so far.
class ExtractionFolder {
public:
    // A new, empty folder inside `parent`, removed again unless kept.
    static std::optional<ExtractionFolder> make(const std::filesystem::path& parent) {
        std::string pattern = (parent / "unzip-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards
        // and must be a writable buffer.
        if (!mkdtemp(pattern.data())) return std::nullopt;
        return ExtractionFolder(pattern);
    }
    // make() returns through an optional, which moves the object. The source is marked as kept,
    // since its destructor would otherwise delete the folder that the new owner has just taken
    // over. Declaring this constructor also rules out copies.
    ExtractionFolder(ExtractionFolder&& other) noexcept : path_(std::move(other.path_)), keep_(other.keep_) {
        other.keep_ = true;
    }
    ~ExtractionFolder() {
        if (!keep_) files::removeItem(path_);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path keep() {
        keep_ = true;
        return path_;
    }

private:
    explicit ExtractionFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
    bool keep_ = false;
};

// Runs one pass over an open archive. It owns neither the handle nor the folder nor the budget, so
// all of them must outlive it.
class Extraction {
public:
    Extraction(unzFile zip, const std::filesystem::path& folder, ExtractBudget& budget, Error* error)
        : zip_(zip), folder_(folder), budget_(budget), limits_(budget.limits), error_(error) {}

    bool run() {
        int status = unzGoToFirstFile(zip_);
        while (status == UNZ_OK) {
            // Counted before extraction and across the whole budget, folders included: with a
            // limit of 5, the fifth entry is unpacked and the sixth ends the run.
            if (++budget_.entries > limits_.maxEntries)
                return fail(error_, kTooLargeError, "the archive has too many entries");
            if (!extractCurrentEntry()) return false;
            status = unzGoToNextFile(zip_);
        }
        // The loop ends on any status but UNZ_OK; only the end-of-list status means that every
        // entry was visited.
        if (status != UNZ_END_OF_LIST_OF_FILE)
            return fail(error_, kDamagedArchiveError, "the archive's index is damaged");
        return true;
    }

private:
    bool extractCurrentEntry() {
        unz_file_info64 info{};
        // The first call fetches the sizes only, so that the name buffer can be given the exact
        // length plus a terminating zero.
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail(error_, kDamagedArchiveError, "an entry of the archive cannot be read");
        }
        std::vector<char> nameBuffer(info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(zip_, &info, nameBuffer.data(), static_cast<uLong>(nameBuffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            return fail(error_, kDamagedArchiveError, "an entry of the archive cannot be read");
        }
        const std::string name(nameBuffer.data(), info.size_filename);
        auto relative = safeRelativePath(name);
        // A name with an embedded zero byte is shorter to strlen than its recorded length. It is
        // refused because C calls would see a different path from the one checked.
        if (!relative || std::strlen(nameBuffer.data()) != name.size() || !isPlainFileOrFolder(info)) {
            return fail(error_, kUnsafeEntryError, "unsafe archive entry: " + name);
        }
        // An early refusal by declared size, before anything is created for the entry;
        // copyCurrentEntry enforces the same limit on the real bytes.
        if (info.uncompressed_size > limits_.maxEntryBytes) {
            return fail(error_, kTooLargeError, "archive entry too large: " + name);
        }
        const std::filesystem::path target = folder_ / *relative;
        if (name.back() == '/') return makeFolder(target, name);
        // Archives need not list folders before the files in them, so the parent is made on
        // demand. Many files share a parent, so this relies on an existing folder counting as
        // success.
        if (!makeFolder(target.parent_path(), name)) return false;
        return writeCurrentEntry(target, name);
    }

    bool makeFolder(const std::filesystem::path& path, const std::string& name) {
        if (files::createDirectory(path)) return true;
        return fail(error_, kWriteError, "cannot make the folder of archive entry: " + name);
    }

    bool writeCurrentEntry(const std::filesystem::path& target, const std::string& name) {
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            return fail(error_, kDamagedArchiveError, "cannot open archive entry: " + name);
        // The folder is new and holds only what this extraction made, so no link can be in the way.
        int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            unzCloseCurrentFile(zip_);
            return fail(error_, kWriteError, "cannot write archive entry: " + name);
        }
        bool ok = copyCurrentEntry(descriptor, name);
        // close() stands first so that it runs even after a failed copy, and its own failure
        // counts because delayed write errors can surface there.
        ok = (::close(descriptor) == 0 || fail(error_, kWriteError, "cannot write archive entry: " + name)) && ok;
        // minizip reports a checksum mismatch only when the fully read entry is closed, so this
        // result decides whether the data was intact. After an earlier failure it is ignored,
        // which keeps the first error.
        const int closed = unzCloseCurrentFile(zip_);
        if (ok && closed != UNZ_OK) return fail(error_, kDamagedArchiveError, "archive entry damaged: " + name);
        return ok;
    }

    bool copyCurrentEntry(int descriptor, const std::string& name) {
        std::vector<char> buffer(kChunk);
        std::uint64_t entryBytes = 0;
        while (true) {
            const int read = unzReadCurrentFile(zip_, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (read < 0) return fail(error_, kDamagedArchiveError, "archive entry damaged: " + name);
            if (read == 0) return true;
            // Sizes in the index may lie: the bytes actually unpacked are counted.
            entryBytes += static_cast<std::uint64_t>(read);
            budget_.unpackedBytes += static_cast<std::uint64_t>(read);
            // Checked before the chunk is written, so bytes beyond a limit never reach the disk.
            if (entryBytes > limits_.maxEntryBytes || budget_.unpackedBytes > limits_.maxTotalBytes) {
                return fail(error_, kTooLargeError, "archive entry too large: " + name);
            }
            // write() may accept fewer bytes than asked, so the rest is offered again from
            // `written`. A result of zero counts as failure and cannot loop forever.
            for (std::size_t written = 0; written < static_cast<std::size_t>(read);) {
                const ssize_t step =
                    ::write(descriptor, buffer.data() + written, static_cast<std::size_t>(read) - written);
                if (step <= 0) return fail(error_, kWriteError, "cannot write archive entry: " + name);
                written += static_cast<std::size_t>(step);
            }
        }
    }

    unzFile zip_;
    const std::filesystem::path& folder_;
    ExtractBudget& budget_;
    const ExtractLimits& limits_;
    Error* error_;
};

}  // namespace

std::optional<std::filesystem::path> extractToNewFolder(const std::filesystem::path& archive,
                                                        const std::filesystem::path& parent, Error* error,
                                                        const ExtractLimits& limits) {
    ExtractBudget budget(limits);
    return extractToNewFolder(archive, parent, budget, error);
}

std::optional<std::filesystem::path> extractToNewFolder(const std::filesystem::path& archive,
                                                        const std::filesystem::path& parent, ExtractBudget& budget,
                                                        Error* error) {
    std::unique_ptr<void, UnzipCloser> zip(unzOpen64(archive.c_str()));
    if (!zip) {
        fail(error, kNotAnArchiveError, "not a zip archive: " + archive.filename().string());
        return std::nullopt;
    }
    auto folder = ExtractionFolder::make(parent);
    if (!folder) {
        fail(error, kWriteError, "cannot make a folder to unpack into in " + parent.string());
        return std::nullopt;
    }
    // Returning here destroys `folder` while it is not yet kept, which deletes everything unpacked
    // so far.
    if (!Extraction(zip.get(), folder->path(), budget, error).run()) return std::nullopt;
    return folder->keep();
}

bool writeArchive(const std::filesystem::path& archive, const Entries& entries, Error* error) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return fail(error, kWriteError, "cannot create archive " + archive.string());
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        // The last argument requests zip64 sizes and must be settled before any data is written,
        // hence the test on the full length. The zeroed info records no Unix file type, which
        // isPlainFileOrFolder accepts.
        ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, bytes.size() >= 0xffffffffu ? 1 : 0) == ZIP_OK;
        // 150000 bytes go out as 65536, 65536 and 18928. An empty value skips the loop and still
        // yields an entry.
        for (std::size_t offset = 0; ok && offset < bytes.size(); offset += kChunk) {
            const std::size_t length = std::min(kChunk, bytes.size() - offset);
            ok = zipWriteInFileInZip(zip, bytes.data() + offset, static_cast<unsigned>(length)) == ZIP_OK;
        }
        // The close call comes before `&& ok` so that it runs after a failed write too; zipClose
        // below follows the same pattern to release the handle.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok) break;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) {
        // A failed write leaves no file at the path, not even one that stood there before the
        // call.
        files::removeItem(archive);
        return fail(error, kWriteError, "cannot write archive " + archive.string());
    }
    return true;
}

std::optional<std::string> archiveBytes(const Entries& entries, Error* error) {
    // minizip writes only to files.
    std::string pattern = (std::filesystem::temp_directory_path() / "palvexa-zip-XXXXXX").string();
    // mkstemp creates the file and so reserves the name; only the path is needed, because
    // writeArchive opens it again and overwrites it.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        fail(error, kWriteError, "cannot make a temporary archive file");
        return std::nullopt;
    }
    ::close(descriptor);
    const std::filesystem::path path = pattern;
    std::optional<std::string> bytes;
    if (writeArchive(path, entries, error)) {
        if (auto contents = files::readContents(path, error)) bytes = std::string(contents->begin(), contents->end());
    }
    // Must follow the read, and is reached whether or not writing or reading succeeded.
    files::removeItem(path);
    return bytes;
}

}  // namespace platform::zip
