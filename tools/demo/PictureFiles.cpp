/*
 * Encodes pictures to PNG and writes them on worker threads, with a bound on how many are in hand.
 * Each task's future carries the encoded bytes, so the next equal picture of a series can reuse
 * them, and also carries a failure to whoever collects it.
 */
#include "PictureFiles.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "platform/ui/PngEncoding.h"

namespace {

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write that fails late is noticed too.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

bool samePixels(const platform::ui::Image& a, const platform::ui::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() && a.pixels() == b.pixels();
}

}  // namespace

// At least one: with 0, write() would take the front of an empty queue.
PictureFiles::PictureFiles(std::size_t encoders) : encoders_(encoders == 0 ? 1 : encoders) {}

PictureFiles::~PictureFiles() {
    // finish() rethrows a worker's failure, and an exception leaving a destructor would end the
    // program.
    try {
        finish();
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
    }
}

void PictureFiles::write(platform::ui::ImageRef image, std::filesystem::path file, const std::string& series) {
    if (!image) throw std::invalid_argument("no picture for " + file.string());
    while (inHand_.size() >= encoders_) {
        // Taken off the queue before get(), which may throw an earlier picture's failure here;
        // that failure is then not met again.
        const auto oldest = std::move(inHand_.front());
        inHand_.pop_front();
        oldest.get();
    }
    const auto last = lastOfSeries_.find(series);
    std::shared_future<std::string> bytes;
    if (last != lastOfSeries_.end() && samePixels(*last->second.image, *image)) {
        bytes = std::async(std::launch::async, [earlier = last->second.bytes, file = std::move(file)] {
                    // Waits for the earlier encoding if it is still running; if that one failed,
                    // its exception passes on and this file is not written.
                    std::string same = earlier.get();
                    writeFile(file, same);
                    return same;
                }).share();
    } else {
        bytes = std::async(std::launch::async, [image, file = std::move(file)] {
                    std::string encoded = platform::ui::pngBytes(*image, platform::ui::PngEffort::quick);
                    writeFile(file, encoded);
                    return encoded;
                }).share();
    }
    lastOfSeries_.insert_or_assign(series, Written{std::move(image), bytes});
    inHand_.push_back(std::move(bytes));
}

void PictureFiles::finish() {
    while (!inHand_.empty()) {
        const auto oldest = std::move(inHand_.front());
        inHand_.pop_front();
        oldest.get();
    }
}
