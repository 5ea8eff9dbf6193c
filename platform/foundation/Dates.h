#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Dates as seconds since 1970, written and read with ICU date patterns in the fixed
// "en_US_POSIX" locale, so texts do not change with the user's language or calendar.
namespace platform::dates {

inline constexpr const char* kUtc = "UTC";

// ISO 8601 in UTC without fractions, e.g. "2024-03-05T10:15:30Z".
std::string iso8601String(double secondsSince1970);
// Reads "yyyy-MM-ddTHH:mm:ss" followed by "Z" or an offset such as "+01:00"; nothing otherwise.
std::optional<double> parseIso8601(std::string_view text);

// The device's time zone: the process default (TZ) unless a test sets one, e.g. "Europe/Madrid".
void setDeviceTimeZone(const std::string& zoneId);
std::string deviceTimeZone();

// A fixed pattern such as "yyyy-MM-dd-HH-mm-ss" in one time zone (the device's when empty).
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, std::string zoneId = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    std::string format(double secondsSince1970) const;
    // Strict: the whole text must follow the pattern.
    std::optional<double> parse(std::string_view text) const;
    const std::string& pattern() const { return pattern_; }

private:
    struct Icu;
    std::string pattern_;
    mutable std::mutex mutex_;  // ICU formatters are not safe to share between threads
    std::unique_ptr<Icu> icu_;
};

}  // namespace platform::dates
