#pragma once
// The demo's pictures written to PNG files on worker threads, so the run goes on drawing while they
// are encoded.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "platform/ui/Image.h"

class PictureFiles {
public:
    explicit PictureFiles(std::size_t encoders);
    // Waits for the files still being written.
    ~PictureFiles();
    PictureFiles(const PictureFiles&) = delete;
    PictureFiles& operator=(const PictureFiles&) = delete;

    // Queues `image` for `file`, waiting first while `encoders` files are in hand. A picture of the
    // same pixels as the previous one of its `series` takes that one's bytes instead of a new encoding.
    void write(platform::ui::ImageRef image, std::filesystem::path file, const std::string& series);
    // Waits until every queued file is written; throws the first failure.
    void finish();

private:
    struct Written {
        platform::ui::ImageRef image;
        std::shared_future<std::string> bytes;
    };

    std::size_t encoders_;
    std::deque<std::shared_future<std::string>> inHand_;
    std::map<std::string, Written, std::less<>> lastOfSeries_;
};
