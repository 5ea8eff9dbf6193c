#pragma once

#include <string>

#include "platform/network/URLRequest.h"

namespace platform {

// A multipart/form-data body. Each part opens with CRLF, "--" and the boundary, so the body
// starts with CRLF; the closing delimiter ends with CRLF.
class MultipartFormData {
public:
    // A boundary of 27 hyphens and a random UUID, unless one is given.
    MultipartFormData();
    explicit MultipartFormData(std::string boundary);

    const std::string& boundary() const { return boundary_; }
    // The Content-Type field value naming the boundary.
    std::string contentType() const;

    void addFile(const std::string& fieldName, const std::string& fileName, const std::string& mimeType,
                 const Data& bytes);

    // The parts added so far followed by the closing delimiter.
    Data body() const;

private:
    void append(const std::string& text);

    std::string boundary_;
    Data parts_;
};

}  // namespace platform
