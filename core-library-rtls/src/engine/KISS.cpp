/*
 * Advances a congruential, a xorshift and a multiply-with-carry generator on every draw and
 * returns their sum modulo 2^32.
 */
#include "engine/KISS.h"

std::uint32_t KISS::next() {
    x = 69069u * x + 12345u;
    y ^= y << 13;
    y ^= y >> 17;
    y ^= y << 5;
    const std::uint64_t t = 698769069ull * z + c;
    c = static_cast<std::uint32_t>(t >> 32);
    z = static_cast<std::uint32_t>(t);
    return x + y + z;
}

float KISS::uniform() {
    return static_cast<float>(next() * (1.0 / 4294967296.0));
}
