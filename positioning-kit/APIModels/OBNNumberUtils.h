#pragma once
// Rounding a distance up to a step, and the numeric tests of texts the conversions use.
#include <cstdint>
#include <optional>
#include <string>

#include "Model/OBNNumber.h"

class OBNNumberUtils {
public:
    static int64_t normalizeUpWithIntervalNonZeroWithValue(double value, int64_t interval);
};

// Whether the whole text reads as a decimal number (locale-free); the empty text does not.
bool isNum(const std::string& text);

// The leading decimal integer of a text; 0 when it does not start with one or is absent.
int64_t OBNIntegerValueOfText(const std::optional<std::string>& text);
// The same as an integer number, as the older record forms hold identifiers.
OBNNumber OBNIntegerNumberOfText(const std::optional<std::string>& text);
