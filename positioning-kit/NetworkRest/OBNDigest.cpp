#include "NetworkRest/OBNDigest.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstring>

namespace {

std::string md5Hex(const void* bytes, size_t size, bool upperCase) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes, size, digest, &length, EVP_md5(), nullptr);
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0x0F]);
    }
    return hex;
}

bool isBase64UrlCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

}  // namespace

std::string OBNMD5(const std::string& text) {
    return md5Hex(text.data(), strnlen(text.data(), text.size()), true);
}

std::string OBNMD5(const std::vector<std::uint8_t>& bytes) { return md5Hex(bytes.data(), bytes.size(), false); }

std::string OBNBase64Encode(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string OBNBase64UrlDecodeLenient(const std::string& text) {
    std::string standard;
    for (char c : text) {
        if (!isBase64UrlCharacter(c)) continue;
        standard.push_back(c == '-' ? '+' : c == '_' ? '/' : c);
    }
    // A lone character left over carries less than one byte.
    if (standard.size() % 4 == 1) standard.pop_back();
    size_t padding = (4 - standard.size() % 4) % 4;
    standard.append(padding, '=');
    std::string out(standard.size(), '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(standard.data()),
                                 static_cast<int>(standard.size()));
    if (length < 0) return "";
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}
