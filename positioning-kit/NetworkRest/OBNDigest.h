#pragma once
// Digests and encodings the credentials and caches need.
#include <cstdint>
#include <string>
#include <vector>

// 32 upper-case hex digits of the MD5 of the text's bytes up to the first NUL byte.
std::string OBNMD5(const std::string& text);
// 32 lower-case hex digits of the MD5 of all the bytes.
std::string OBNMD5(const std::vector<std::uint8_t>& bytes);

// Base64url without padding: padded to a multiple of four and decoded, skipping characters
// outside the alphabet.
std::string OBNBase64UrlDecodeLenient(const std::string& text);
