#include "platform/network/MultipartFormData.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

std::string randomUUIDText() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for a multipart boundary");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

MultipartFormData::MultipartFormData() : MultipartFormData(std::string(27, '-') + randomUUIDText()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

void MultipartFormData::append(const std::string& text) { parts_.insert(parts_.end(), text.begin(), text.end()); }

void MultipartFormData::addFile(const std::string& fieldName, const std::string& fileName, const std::string& mimeType,
                                const Data& bytes) {
    append("\r\n--" + boundary_ + "\r\n");
    append("Content-Disposition: form-data; name=\"" + fieldName + "\"; filename=\"" + fileName + "\"\r\n");
    append("Content-Type: " + mimeType + "\r\n\r\n");
    parts_.insert(parts_.end(), bytes.begin(), bytes.end());
}

void MultipartFormData::addText(const std::string& fieldName, const std::string& text) {
    append("\r\n--" + boundary_ + "\r\n");
    append("Content-Disposition: form-data; name=\"" + fieldName + "\"\r\n\r\n");
    append(text);
}

Data MultipartFormData::body() const {
    Data body = parts_;
    const std::string closing = "\r\n--" + boundary_ + "--\r\n";
    body.insert(body.end(), closing.begin(), closing.end());
    return body;
}

}  // namespace platform
