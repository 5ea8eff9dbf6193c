/*
 * Builds the body in memory: addFile appends a delimiter, a head and the content to the stored
 * parts, and body() closes a copy of them. More files can therefore still be added after body()
 * was called.
 */
#include "platform/network/MultipartFormData.h"

#include "platform/foundation/Uuid.h"

namespace platform {

MultipartFormData::MultipartFormData() : MultipartFormData(std::string(27, '-') + randomUuidString()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

void MultipartFormData::append(const std::string& text) { parts_.insert(parts_.end(), text.begin(), text.end()); }

void MultipartFormData::addFile(const std::string& fieldName, const std::string& fileName, const std::string& mimeType,
                                const Data& bytes) {
    append("\r\n--" + boundary_ + "\r\n");
    append("Content-Disposition: form-data; name=\"" + fieldName + "\"; filename=\"" + fileName + "\"\r\n");
    // The blank line ends the part's head. The bytes follow unencoded, and the CRLF that opens the
    // next delimiter marks their end.
    append("Content-Type: " + mimeType + "\r\n\r\n");
    parts_.insert(parts_.end(), bytes.begin(), bytes.end());
}

Data MultipartFormData::body() const {
    Data body = parts_;
    const std::string closing = "\r\n--" + boundary_ + "--\r\n";
    body.insert(body.end(), closing.begin(), closing.end());
    return body;
}

}  // namespace platform
