#pragma once

#include <filesystem>

namespace platform {

// A body a download task wrote to a temporary file, handed to its completion. The file is removed
// when the last owner lets go, so an answer never has to be held in memory to outlive the task.
class DownloadedFile {
public:
    explicit DownloadedFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~DownloadedFile();
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    const std::filesystem::path path_;
};

}  // namespace platform
