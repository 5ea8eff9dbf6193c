/*
 * Formats a time point as UTC text through the reentrant gmtime_r.
 */
#include "Model/OBNDate.h"

#include <ctime>

#include "Model/Text.h"

std::string OBNDateDescription(OBNDate date) {
    // Floor goes to the earlier second, so half a second before 1970 prints 1969-12-31 23:59:59.
    auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    std::time_t time = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    return formatText("%04d-%02d-%02d %02d:%02d:%02d +0000", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                      utc.tm_hour, utc.tm_min, utc.tm_sec);
}
