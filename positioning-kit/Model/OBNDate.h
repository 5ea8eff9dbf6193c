#pragma once
// A point in time as the kit's records hold it.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

using OBNDate = std::chrono::system_clock::time_point;

// The date's text as the kit logs and stores it: "yyyy-MM-dd HH:mm:ss +0000", in UTC.
std::string OBNDateDescription(OBNDate date);

// Whole and fractional seconds are converted apart: a double cannot hold nanoseconds since 1970 exactly.
inline OBNDate OBNDateFromSecondsSince1970(double seconds) {
    double whole = std::floor(seconds);
    auto fraction = std::chrono::round<OBNDate::duration>(std::chrono::duration<double>(seconds - whole));
    return OBNDate(std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction);
}

// Whole milliseconds since 1970, truncated toward zero.
inline std::int64_t OBNMillisecondsSince1970(OBNDate date) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

inline double OBNSecondsSince1970(OBNDate date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}
