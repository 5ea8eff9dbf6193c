#pragma once
// Byte order of numbers packed into the byte records of sensor readings.
#include <cstdint>

class OBNEndiannessConversor {
public:
    static int64_t longLongHostToBig(int64_t value);
    static int32_t intHostToBig(int32_t value);
    // The bit pattern of the float, big-endian.
    static uint32_t floatHostToBig(float value);
};
