#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number texts read and written the same way whatever the process locale ('.' as decimal point).
namespace platform::numbers {

// Strict: the whole text must be one number (no spaces, no trailing characters).
std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
bool isInteger(std::string_view text);
bool isNumber(std::string_view text);

// Lenient, like the platform's integerValue / doubleValue of a text: leading spaces, a sign and
// the longest numeric prefix are read; no number reads as 0; integers saturate at the int64 limits.
std::int64_t integerValue(std::string_view text);
double doubleValue(std::string_view text);

// Shortest text that reads back as the same double ("1.5", "3", "1e+100").
std::string format(double value);

}  // namespace platform::numbers
