/*
 * Appends values to a byte vector by copying their memory; the two fixed-width helpers swap to
 * big-endian first and then share OBNAppendRaw.
 */
#pragma once
// Big-endian byte records of beacon measures, appended to a growing byte string.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Model/OBNEndiannessConversor.h"

using OBNBytes = std::vector<std::uint8_t>;

// The value must not point into the same vector, because resize may move its storage before the
// copy.
inline void OBNAppendRaw(OBNBytes& bytes, const void* value, std::size_t size) {
    std::size_t offset = bytes.size();
    bytes.resize(offset + size);
    std::memcpy(bytes.data() + offset, value, size);
}

// Adds eight bytes; 1 is appended as seven zero bytes followed by 01.
inline void OBNAppendBigEndian64(OBNBytes& bytes, std::int64_t value) {
    std::int64_t big = OBNEndiannessConversor::longLongHostToBig(value);
    OBNAppendRaw(bytes, &big, sizeof big);
}

inline void OBNAppendBigEndian32(OBNBytes& bytes, std::int32_t value) {
    std::int32_t big = OBNEndiannessConversor::intHostToBig(value);
    OBNAppendRaw(bytes, &big, sizeof big);
}
