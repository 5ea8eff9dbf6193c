/*
 * Encodes and decodes mono 16-bit WAV files around one fixed 44-byte header. A writer puts down a
 * header for zero samples when it is created; each append then adds samples at the end and
 * rewrites the header with the new count. Reading accepts just that layout, so extra chunks before
 * the data make a file unreadable here. All numbers pass through the two little-endian helpers,
 * which keeps the result independent of the host's byte order.
 */
#include "platform/speech/WavFile.h"

#include <array>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr int kBytesPerSample = 2;

// Lowest byte first, as WAV requires: 16000 (0x3E80) in four bytes becomes 80 3E 00 00.
void putLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLittleEndian(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

std::array<std::uint8_t, kHeaderSize> headerFor(int sampleRate, std::size_t sampleCount) {
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * kBytesPerSample);
    std::array<std::uint8_t, kHeaderSize> header{};
    std::memcpy(header.data(), "RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: five samples are 10 data bytes, so 46 is
    // stored for a file of 54.
    putLittleEndian(&header[4], 36 + dataBytes, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    putLittleEndian(&header[16], 16, 4);  // fmt chunk size
    putLittleEndian(&header[20], 1, 2);   // PCM
    putLittleEndian(&header[22], 1, 2);   // mono
    putLittleEndian(&header[24], static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second: 16000 samples of two bytes give 32000.
    putLittleEndian(&header[28], static_cast<std::uint32_t>(sampleRate * kBytesPerSample), 4);
    putLittleEndian(&header[32], kBytesPerSample, 2);
    putLittleEndian(&header[34], 8 * kBytesPerSample, 2);
    std::memcpy(&header[36], "data", 4);
    putLittleEndian(&header[40], dataBytes, 4);
    return header;
}

}  // namespace

std::optional<WavWriter> WavWriter::create(const std::filesystem::path& path, int sampleRate) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return std::nullopt;
    WavWriter writer(std::move(file), sampleRate);
    if (!writer.writeHeader()) return std::nullopt;
    return writer;
}

bool WavWriter::append(std::span<const std::int16_t> samples) {
    if (!file_) return false;
    std::vector<std::uint8_t> bytes(samples.size() * kBytesPerSample);
    for (std::size_t i = 0; i < samples.size(); ++i)
        putLittleEndian(&bytes[i * kBytesPerSample], static_cast<std::uint16_t>(samples[i]), kBytesPerSample);
    // The last header write left the position at byte 44, so without this seek new samples would
    // overwrite the first ones.
    file_.seekp(0, std::ios::end);
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file_) return false;
    // Counted after the stream has taken the samples, so a failed write does not raise the count
    // in the header.
    sampleCount_ += samples.size();
    return writeHeader();
}

bool WavWriter::appendSilence(std::size_t sampleCount) {
    const std::vector<std::int16_t> silence(sampleCount, 0);
    return append(silence);
}

bool WavWriter::writeHeader() {
    const auto header = headerFor(sampleRate_, sampleCount_);
    file_.seekp(0);
    file_.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // Pushes the samples and the header out of the stream's buffer, so a reader can open the file
    // while the writer still lives.
    file_.flush();
    return static_cast<bool>(file_);
}

std::optional<WavContents> readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives no bytes and is refused by the size check below.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(&bytes[8], "WAVEfmt ", 8) != 0 || std::memcmp(&bytes[36], "data", 4) != 0)
        return std::nullopt;
    if (getLittleEndian(&bytes[20], 2) != 1 || getLittleEndian(&bytes[22], 2) != 1 ||
        getLittleEndian(&bytes[34], 2) != 8 * kBytesPerSample)
        return std::nullopt;
    const std::size_t dataBytes = getLittleEndian(&bytes[40], 4);
    // Refuses half a sample and a data size larger than the file; bytes after the data are
    // ignored.
    if (dataBytes % kBytesPerSample != 0 || kHeaderSize + dataBytes > bytes.size()) return std::nullopt;
    WavContents contents;
    contents.sampleRate = static_cast<int>(getLittleEndian(&bytes[24], 4));
    contents.samples.resize(dataBytes / kBytesPerSample);
    for (std::size_t i = 0; i < contents.samples.size(); ++i)
        contents.samples[i] =
            static_cast<std::int16_t>(getLittleEndian(&bytes[kHeaderSize + i * kBytesPerSample], kBytesPerSample));
    return contents;
}

}  // namespace platform
