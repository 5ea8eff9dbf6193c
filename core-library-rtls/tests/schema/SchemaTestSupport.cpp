/*
 * Converts between blank-separated hex text and raw bytes, so the output of hexFromBytes can be
 * fed back to bytesFromHex.
 */
#include "SchemaTestSupport.h"

#include <stdexcept>

namespace schema_test {

std::string bytesFromHex(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits.push_back(c);
    }
    if (digits.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string hexFromBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Reading as unsigned char keeps b >> 4 between 0 and 15; a negative char would give an index
    // outside kDigits.
    for (unsigned char b : bytes) {
        if (!hex.empty()) hex.push_back(' ');
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0f]);
    }
    return hex;
}

}  // namespace schema_test
