#pragma once
// Mono 16-bit PCM WAV files: spoken audio for people to listen to, and for tests to check.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Writes a WAV file as it grows: the header is brought up to date after every append, so the file
// is whole whenever the program stops.
class WavWriter {
public:
    // Creates or truncates the file; nullopt when it cannot be opened.
    static std::optional<WavWriter> create(const std::filesystem::path& path, int sampleRate);

    // False once a write has failed; the file then keeps what was written before.
    bool append(std::span<const std::int16_t> samples);
    bool appendSilence(std::size_t sampleCount);

    std::size_t sampleCount() const { return sampleCount_; }
    int sampleRate() const { return sampleRate_; }

private:
    WavWriter(std::ofstream file, int sampleRate) : file_(std::move(file)), sampleRate_(sampleRate) {}
    bool writeHeader();

    std::ofstream file_;
    int sampleRate_;
    std::size_t sampleCount_ = 0;
};

struct WavContents {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Reads a file WavWriter wrote (mono, 16-bit PCM); nullopt for anything else.
std::optional<WavContents> readWav(const std::filesystem::path& path);

}  // namespace platform
