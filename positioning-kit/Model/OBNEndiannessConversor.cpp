/*
 * Puts numbers into big-endian byte order through unsigned types; a big-endian host leaves them
 * unchanged.
 */
#include "Model/OBNEndiannessConversor.h"

#include <bit>
#include <endian.h>

int64_t OBNEndiannessConversor::longLongHostToBig(int64_t value) {
    return static_cast<int64_t>(htobe64(static_cast<uint64_t>(value)));
}

int32_t OBNEndiannessConversor::intHostToBig(int32_t value) {
    return static_cast<int32_t>(htobe32(static_cast<uint32_t>(value)));
}

// The result stays an integer because the reordered bits need not form a meaningful float.
uint32_t OBNEndiannessConversor::floatHostToBig(float value) { return htobe32(std::bit_cast<uint32_t>(value)); }
