#pragma once
// The element-comment file, "plcTextFile.txt" in the Library folder: UTF-8 entries, one after the
// other. The whole text is held in memory and each save writes it through a temporary file renamed
// over the old one, so a failed write never leaves half a file. A file that exists but does not read
// (or is not UTF-8) is never replaced: saving is refused until it reads.
#include <filesystem>
#include <string>

namespace palvexa {

class PlcCommentFile {
public:
    explicit PlcCommentFile(std::filesystem::path path = fileURL());

    static std::filesystem::path fileURL();

    // Reads the file; a missing file reads as empty.
    void load();
    // Appends the entry and writes the whole text. Answers false, with one console line, when the
    // entry was refused (the file did not read, also on this second try) or could not be written;
    // an entry that could not be written stays in memory and goes out with the next save.
    bool save(const std::string& entry);

    const std::string& text() const { return text_; }
    bool isRead() const { return read_; }

private:
    std::filesystem::path path_;
    std::string text_;
    bool read_ = false;
};

}  // namespace palvexa
