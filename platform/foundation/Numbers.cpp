/*
 * Converts text to numbers and back, with no shared state. The strict readers accept a text only
 * if from_chars consumes it to the last character, and the yes/no checks simply run them and drop
 * the value, so a check and a parse cannot disagree. The lenient readers skip leading spaces, stop
 * at the first character that does not fit and answer 0 when nothing was read.
 */
#include "platform/foundation/Numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::numbers {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// from_chars reads '-' but not '+': drop a leading '+', unless a '-' follows it ("+-5" is no number).
std::string_view withoutPlus(std::string_view text) {
    // A lone "+" is kept, so from_chars still rejects it; "++5" loses one plus and fails on the
    // other.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

std::string_view skipSpaces(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) ++start;
    return text.substr(start);
}

}  // namespace

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = withoutPlus(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite turns away; "1e999" already fails with
    // a range error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool isInteger(std::string_view text) { return parseInteger(text).has_value(); }
bool isNumber(std::string_view text) { return parseDouble(text).has_value(); }

std::int64_t integerValue(std::string_view text) {
    text = skipSpaces(text);
    bool negative = false;
    // One sign is taken at most: in "--5" the second '-' is no digit, so the answer is 0.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With value
        // 922337203685477580 a digit 7 still fits and gives the maximum, while a digit 8 lowers
        // the bound to 922337203685477579 and saturates. For a negative text that same 8 answers
        // the minimum, which is the exact value.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double doubleValue(std::string_view text) {
    text = withoutPlus(skipSpaces(text));
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        return !text.empty() && text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return error == std::errc() ? value : 0.0;
}

std::string format(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is cut at `end`.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

}  // namespace platform::numbers
