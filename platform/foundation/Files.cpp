/*
 * Wraps std::filesystem and POSIX calls so that failures come back as a false or empty result,
 * with details in an optional Error built by one helper. Whole files are read in chunks or
 * replaced through a temporary file and a rename. AppendingFile owns a descriptor for writing at
 * the end of a file and passes it on when moved. The Error is written only on failure, so its
 * content means nothing after a success.
 */
#include "platform/foundation/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

namespace platform::files {
namespace fs = std::filesystem;

namespace {

void fail(Error* error, std::int64_t code, const fs::path& path, const std::string& reason) {
    if (!error) return;
    *error =
        Error(kCocoaErrorDomain, code,
              {{kLocalizedDescriptionKey, Value(reason + ": " + path.string())}, {"NSFilePath", Value(path.string())}});
}

// Tells a missing file apart from other read failures, so callers can treat absence as a normal
// case.
std::int64_t readCode(const std::error_code& code) {
    return code == std::errc::no_such_file_or_directory ? kFileReadNoSuchFileError : kFileReadUnknownError;
}

// write may accept fewer bytes than asked: with 100 bytes to go and 60 taken, the loop goes on
// with the remaining 40. On false, part of the data may already be in the file.
bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool exists(const fs::path& path) {
    std::error_code ignored;
    // A lookup that fails, for example because a parent folder can't be searched, counts as absent
    // instead of throwing.
    return fs::exists(path, ignored);
}

bool createDirectory(const fs::path& path, Error* error) {
    std::error_code code;
    fs::create_directories(path, code);
    // The return value of create_directories tells whether something was made, not whether the
    // folder is there, so success is judged by the error code and a look at the path.
    if (code || !fs::is_directory(path)) {
        fail(error, kFileWriteUnknownError, path, "Could not create the folder (" + code.message() + ")");
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> contentsOfDirectory(const fs::path& path, Error* error) {
    std::error_code code;
    std::vector<std::string> names;
    // A failed open or increment sets the code and ends the loop. Names gathered before the
    // failure are dropped below, so a caller doesn't mistake a partial listing for a full one.
    for (fs::directory_iterator it(path, code), end; !code && it != end; it.increment(code)) {
        names.push_back(it->path().filename().string());
    }
    if (code) {
        fail(error, readCode(code), path, "Could not list the folder (" + code.message() + ")");
        return std::nullopt;
    }
    // Directory order is unspecified; sorting gives callers a repeatable one.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::uint64_t> fileSize(const fs::path& path, Error* error) {
    std::error_code code;
    const auto size = fs::file_size(path, code);
    if (code) {
        fail(error, readCode(code), path, "Could not read the file size (" + code.message() + ")");
        return std::nullopt;
    }
    return size;
}

bool moveItem(const fs::path& from, const fs::path& to, Error* error) {
    if (!files::exists(from)) {
        fail(error, kNoSuchFileError, from, "No such file to move");
        return false;
    }
    // Checked beforehand because rename would silently replace an existing file.
    if (files::exists(to)) {
        fail(error, kFileWriteFileExistsError, to, "The destination already exists");
        return false;
    }
    std::error_code code;
    fs::rename(from, to, code);
    if (code) {
        fail(error, kFileWriteUnknownError, to, "Could not move the item (" + code.message() + ")");
        return false;
    }
    return true;
}

bool removeItem(const fs::path& path, Error* error) {
    std::error_code code;
    // symlink_status looks at the link itself, so a link whose target is gone can still be
    // removed. remove_all likewise deletes a link and not what it points to.
    if (!fs::exists(fs::symlink_status(path, code))) {
        fail(error, kNoSuchFileError, path, "No such file to remove");
        return false;
    }
    fs::remove_all(path, code);
    if (code) {
        fail(error, kFileWriteUnknownError, path, "Could not remove the item (" + code.message() + ")");
        return false;
    }
    return true;
}

std::optional<Bytes> readContents(const fs::path& path, Error* error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        fail(error, errno == ENOENT ? kFileReadNoSuchFileError : kFileReadUnknownError, path,
             std::string("Could not open the file (") + std::strerror(errno) + ")");
        return std::nullopt;
    }
    Bytes contents;
    std::uint8_t buffer[65536];
    // Reads up to 64 KiB at a time until read returns 0 at the end of the file, so the size
    // needn't be known beforehand. An empty file gives an empty vector, not nullopt.
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            fail(error, kFileReadUnknownError, path,
                 std::string("Could not read the file (") + std::strerror(errno) + ")");
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) break;
        contents.insert(contents.end(), buffer, buffer + count);
    }
    ::close(descriptor);
    return contents;
}

bool writeAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, Error* error, bool ownerOnly) {
    static std::atomic<unsigned> counter{0};
    // A bare file name has an empty parent path, which createDirectory would report as a failure.
    if (path.has_parent_path() && !createDirectory(path.parent_path(), error)) return false;
    // Placed in the target's folder because rename can't cross file systems. The process id and
    // counter keep concurrent writers apart, and O_EXCL refuses a name that is already taken.
    const fs::path temporary = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Created for the owner alone, so private contents aren't readable by others before the final
    // mode is set below.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        fail(error, kFileWriteUnknownError, path,
             std::string("Could not create the file (") + std::strerror(errno) + ")");
        return false;
    }
    // Keep an existing file's permissions (a private file stays private).
    struct stat existing {};
    // The mask drops the file type bits and keeps the permissions. A new file gets exactly 0644,
    // since fchmod, unlike open, ignores the umask.
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    if (ownerOnly) mode = 0600;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete contents. The first step to fail skips the rest.
    const bool written =
        writeAll(descriptor, bytes.data(), bytes.size()) && ::fchmod(descriptor, mode) == 0 && ::fsync(descriptor) == 0;
    // Saved because close may overwrite errno.
    const int savedErrno = errno;
    ::close(descriptor);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // If writing failed, rename was not tried and the saved value explains why; otherwise
        // errno comes from rename. It is copied before unlink can change it.
        const int reason = written ? errno : savedErrno;
        ::unlink(temporary.c_str());
        fail(error, kFileWriteUnknownError, path,
             std::string("Could not write the file (") + std::strerror(reason) + ")");
        return false;
    }
    return true;
}

bool writeAtomically(const fs::path& path, std::string_view text, Error* error, bool ownerOnly) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error,
                           ownerOnly);
}

std::optional<AppendingFile> AppendingFile::open(const fs::path& path, Error* error) {
    if (path.has_parent_path() && !createDirectory(path.parent_path(), error)) return std::nullopt;
    // O_APPEND makes each write go to the current end of the file, so existing contents are kept
    // even when something else has appended meanwhile.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        fail(error, kFileWriteUnknownError, path,
             std::string("Could not open the file (") + std::strerror(errno) + ")");
        return std::nullopt;
    }
    return AppendingFile(path, descriptor);
}

// The source is left with -1, so its destructor doesn't close the descriptor that now belongs to
// this object.
AppendingFile::AppendingFile(AppendingFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

AppendingFile& AppendingFile::operator=(AppendingFile&& other) noexcept {
    // Without this test, assigning an object to itself would close its own file. The descriptor
    // held until now is closed first, so it doesn't leak.
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

AppendingFile::~AppendingFile() { close(); }

// Fails on a closed or moved-from file. A failed append isn't rolled back: some of the bytes may
// already be at the end of the file.
bool AppendingFile::append(std::span<const std::uint8_t> bytes, Error* error) {
    if (descriptor_ < 0 || !writeAll(descriptor_, bytes.data(), bytes.size())) {
        fail(error, kFileWriteUnknownError, path_, "Could not append to the file");
        return false;
    }
    return true;
}

bool AppendingFile::append(std::string_view text, Error* error) {
    return append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool AppendingFile::flush(Error* error) {
    if (descriptor_ < 0 || ::fsync(descriptor_) != 0) {
        fail(error, kFileWriteUnknownError, path_, "Could not flush the file");
        return false;
    }
    return true;
}

// May be called repeatedly: the -1 makes later calls, including the destructor's, do nothing.
void AppendingFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace platform::files
