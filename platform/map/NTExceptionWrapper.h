#pragma once
// Kit failures are exceptions (NTException); the wrapper turns one into an error value for callers
// that work with errors.
#include <functional>
#include <stdexcept>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kNTExceptionDomain = "NTExceptionDomain";

class NTException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NTExceptionWrapper {
public:
    // Runs the block; when it throws, answers false and fills `error` with the failure's text.
    static bool catchException(const std::function<void()>& block, Error* error);
};

}  // namespace platform
