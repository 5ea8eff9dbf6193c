#pragma once
// The last-location cache of a run; the facade fills both fields.
#include <cstdint>

struct OBNLocationCacheOptions {
    std::int64_t expirationTime = 0;  // seconds
    bool isCacheEnabled = false;
};
