#include "APIModels/OBNNumberUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {
// Conversions to 32 bits saturate, so huge or non-finite distances stay defined.
int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(limited);
}

bool isDigit(char character) { return std::isdigit(static_cast<unsigned char>(character)) != 0; }
}  // namespace

int64_t OBNNumberUtils::normalizeUpWithIntervalNonZeroWithValue(double value, int64_t interval) {
    if (interval == 0) return toInt32(std::ceil(value));
    if (static_cast<double>(interval) > value) return interval;
    int64_t cut = toInt32(std::trunc(value));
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
    return digits > 0 && position == text.size();
}

int64_t OBNIntegerValueOfText(const std::optional<std::string>& text) {
    if (!text) return 0;
    size_t position = 0;
    while (position < text->size() && std::isspace(static_cast<unsigned char>((*text)[position]))) ++position;
    bool negative = false;
    if (position < text->size() && ((*text)[position] == '+' || (*text)[position] == '-'))
        negative = (*text)[position++] == '-';
    int64_t value = 0;
    for (; position < text->size() && isDigit((*text)[position]); ++position) {
        int digit = (*text)[position] - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
