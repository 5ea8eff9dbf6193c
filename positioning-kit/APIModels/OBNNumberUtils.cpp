/*
 * Rounds distances up to a step, tests whether a text is a decimal number, and reads integers from
 * texts that may be absent.
 */
#include "APIModels/OBNNumberUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/foundation/Numbers.h"

namespace {
// Conversions to 32 bits saturate, so huge or non-finite distances stay defined.
int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    // Both limits are exact as doubles, so the cast below cannot overflow; infinities end at the
    // limits. NaN has to be caught earlier because clamp would pass it through.
    double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(limited);
}

// isdigit is defined only for unsigned char values and EOF, hence the cast for negative chars.
bool isDigit(char character) { return std::isdigit(static_cast<unsigned char>(character)) != 0; }
}  // namespace

int64_t OBNNumberUtils::normalizeUpWithIntervalNonZeroWithValue(double value, int64_t interval) {
    if (interval == 0) return toInt32(std::ceil(value));
    // For a positive step, any smaller value, 0 and negatives included, gives one full step, so
    // the result is not zero.
    if (static_cast<double>(interval) > value) return interval;
    int64_t cut = toInt32(std::trunc(value));
    // Integer division rounds up to the next multiple: with a step of 5, 12 gives 5 * (16 / 5) =
    // 15, and 10 gives 5 * (14 / 5) = 10.
    return interval * ((interval + cut - 1) / interval);
}

bool isNum(const std::string& text) {
    size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
    size_t digits = 0;
    while (position < text.size() && isDigit(text[position])) ++position, ++digits;
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && isDigit(text[position])) ++position, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and "-.5" pass, while "+",
    // "." and "1e3" do not.
    return digits > 0 && position == text.size();
}

int64_t OBNIntegerValueOfText(const std::optional<std::string>& text) {
    return text ? platform::numbers::integerValue(*text) : 0;
}

OBNNumber OBNIntegerNumberOfText(const std::optional<std::string>& text) {
    return OBNNumber(static_cast<long long>(OBNIntegerValueOfText(text)));
}
