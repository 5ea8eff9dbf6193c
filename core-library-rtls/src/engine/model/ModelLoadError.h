#pragma once

#include <stdexcept>
#include <string>

// Raised when a model file is truncated, inconsistent or out of range, so a bad
// download fails the load with a readable reason instead of a wild read.
class ModelLoadError : public std::runtime_error {
public:
    explicit ModelLoadError(const std::string& message) : std::runtime_error(message) {}
};
