#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The user-info key that holds a readable description of the error.
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
// Domains of the errors this layer makes itself.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";

// An error value: domain, integer code and a user-info dictionary.
struct Error {
    std::string domain;
    std::int64_t code = 0;
    Value::Dictionary userInfo;

    Error() = default;
    Error(std::string domain, std::int64_t code, Value::Dictionary userInfo = {})
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}

    // The description under kLocalizedDescriptionKey, else a generic text naming domain and code.
    std::string localizedDescription() const;

    bool operator==(const Error& other) const = default;
};

}  // namespace platform
