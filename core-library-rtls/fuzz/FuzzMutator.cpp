/*
 * Derives a new fuzz input from an existing one by applying a short run of random byte edits to
 * its own copy. Each edit works on the result of the one before, and helpers change the bytes in
 * place. Every choice comes from the caller's generator, so the same generator state, input and
 * pool give the same result.
 */
#include "FuzzMutator.h"

#include <algorithm>
#include <iterator>

namespace {

// Overwrites `width` bytes at a random place with a value that tends to reach edges.
void putInterestingValue(FuzzInput& bytes, std::mt19937_64& random) {
    static const std::uint64_t values[] = {0,
                                           1,
                                           2,
                                           0x7F,
                                           0x80,
                                           0xFF,
                                           0x7FFF,
                                           0x8000,
                                           0xFFFF,
                                           0x7FFFFFFF,
                                           0x80000000,
                                           0xFFFFFFFF,
                                           0x7FFFFFFFFFFFFFFF,
                                           ~0ull,
                                           0x7FC00000};
    // The width is 1, 2, 4 or 8 bytes, and an input shorter than that is left unchanged.
    const std::size_t width = std::size_t{1} << (random() % 4);
    if (bytes.size() < width) {
        return;
    }
    const std::uint64_t value = values[random() % std::size(values)];
    // The + 1 lets the value end on the last byte: 10 bytes and width 4 give offsets 0 to 6.
    const std::size_t offset = random() % (bytes.size() - width + 1);
    for (std::size_t i = 0; i < width; ++i) {
        // Bytes go in lowest first and the rest is cut off: 0x8000 at width 2 becomes 00 80, at
        // width 1 just 00.
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Inserts a piece of `source` (up to 64 bytes) at a random place of `bytes`.
void splice(FuzzInput& bytes, const FuzzInput& source, std::mt19937_64& random) {
    if (source.empty()) {
        return;
    }
    const std::size_t from = random() % source.size();
    // The length stops at the end of the source: from 90 of 100 bytes, it is 1 to 10.
    const std::size_t length = 1 + random() % std::min<std::size_t>(64, source.size() - from);
    const FuzzInput piece(source.begin() + static_cast<long>(from), source.begin() + static_cast<long>(from + length));
    // Position size() is allowed, which appends, and the + 1 also avoids a remainder by zero when
    // the input is empty.
    bytes.insert(bytes.begin() + static_cast<long>(random() % (bytes.size() + 1)), piece.begin(), piece.end());
}

}  // namespace

FuzzInput mutate(FuzzInput bytes, const std::vector<FuzzInput>& pool, std::mt19937_64& random) {
    // One to six edits are drawn, but some may change nothing, such as a bit flip on an empty
    // input.
    const int mutations = 1 + static_cast<int>(random() % 6);
    for (int m = 0; m < mutations; ++m) {
        switch (random() % 7) {
            case 0:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                }
                break;
            case 1:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                }
                break;
            case 2:
                putInterestingValue(bytes, random);
                break;
            case 3:
                // The remainder is below the current size, so a cut removes at least one byte and
                // may leave none.
                bytes.resize(bytes.empty() ? 0 : random() % bytes.size());
                break;
            case 4:
                splice(bytes, FuzzInput(bytes), random);
                break;
            case 5:
                if (!pool.empty()) {
                    splice(bytes, pool[random() % pool.size()], random);
                }
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<long>(random() % (bytes.size() + 1)),
                             static_cast<std::uint8_t>(random()));
                break;
        }
    }
    return bytes;
}
