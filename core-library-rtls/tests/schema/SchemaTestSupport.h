#pragma once
// Small helpers shared by the schema tests.

#include <string>
#include <string_view>

namespace schema_test {

// "08 01 1a 00" -> the bytes 0x08 0x01 0x1a 0x00; blanks are ignored.
std::string bytesFromHex(std::string_view hex);

// The bytes as lower-case hex pairs separated by blanks, for readable failure messages.
std::string hexFromBytes(std::string_view bytes);

}  // namespace schema_test
