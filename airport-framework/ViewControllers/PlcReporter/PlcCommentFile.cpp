/*
 * Keeps the comment text in memory and rewrites the file from it. `read_` guards the file: while
 * it is false, `save` tries `load` again before it writes anything.
 */
#include "ViewControllers/PlcReporter/PlcCommentFile.h"

#include "Common/Console.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

PlcCommentFile::PlcCommentFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path PlcCommentFile::fileURL() { return platform::FileLocations::libraryFolder() / "plcTextFile.txt"; }

// Replaces the text in memory, so calling it after a failed write would drop the entry still
// waiting there.
void PlcCommentFile::load() {
    std::error_code error;
    const bool exists = std::filesystem::exists(path_, error);
    // Failing to find out is not the same as missing: taken as empty, the next save would
    // overwrite existing entries.
    if (error) {
        read_ = false;
        return;
    }
    if (!exists) {
        text_.clear();
        read_ = true;
        return;
    }
    const auto bytes = platform::files::readContents(path_);
    read_ = bytes && platform::isValidUtf8({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    text_ = read_ ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool PlcCommentFile::save(const std::string& entry) {
    if (!read_) load();
    if (!read_) {
        Console::write("The comment file " + path_.filename().string() +
                       " cannot be read or is not UTF-8 text; the comment is not saved, to keep its entries");
        return false;
    }
    text_ += entry;
    platform::Error error;
    // A failed write leaves `read_` true, so the next save skips `load` and keeps the waiting
    // entry.
    if (!platform::files::writeAtomically(path_, text_, &error)) {
        Console::write("The comment file could not be written (" + error.localizedDescription() +
                       "); the comment is kept and written with the next save");
        return false;
    }
    return true;
}

}  // namespace palvexa
