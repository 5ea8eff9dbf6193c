#pragma once
// Dates of sensor records, read from the process clock (the manual clock in tests).
#include <chrono>
#include <cmath>
#include <cstdint>

#include "Model/OBNDate.h"
#include "platform/foundation/Clock.h"

// Whole and fractional seconds are converted apart: a double cannot hold nanoseconds since 1970 exactly.
inline OBNDate OBNDateFromSecondsSince1970(double seconds) {
    double whole = std::floor(seconds);
    auto fraction = std::chrono::round<OBNDate::duration>(std::chrono::duration<double>(seconds - whole));
    return OBNDate(std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction);
}

inline OBNDate OBNCurrentDate() { return OBNDateFromSecondsSince1970(platform::clock().secondsSince1970()); }

// Whole milliseconds since 1970, truncated toward zero.
inline std::int64_t OBNMillisecondsSince1970(OBNDate date) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

inline double OBNSecondsSince1970(OBNDate date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}
