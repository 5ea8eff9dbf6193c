/*
 * Converts, prints and compares a number held as integer, real or nothing. Each reader asks the
 * variant which form it holds, so no reader throws on an absent number.
 */
#include "Model/OBNNumber.h"

#include <cmath>

#include "platform/foundation/Numbers.h"

int64_t OBNNumber::longLongValue() const {
    if (auto integer = std::get_if<int64_t>(&value_)) return *integer;
    if (auto real = std::get_if<double>(&value_)) {
        // Casting NaN or infinity to an integer is undefined behaviour, so both read as 0.
        if (!std::isfinite(*real)) return 0;
        return static_cast<int64_t>(*real);
    }
    return 0;
}

double OBNNumber::doubleValue() const {
    if (auto integer = std::get_if<int64_t>(&value_)) return static_cast<double>(*integer);
    if (auto real = std::get_if<double>(&value_)) return *real;
    return 0.0;
}

std::string OBNNumber::text() const {
    if (isNil()) return "(null)";
    if (auto integer = std::get_if<int64_t>(&value_)) return std::to_string(*integer);
    double real = std::get<double>(value_);
    if (std::isnan(real)) return "nan";
    if (std::isinf(real)) return real > 0 ? "inf" : "-inf";
    // The bound keeps the cast within int64_t range; 2.0 prints as "2", 2.5 goes on to the
    // formatter.
    if (real == std::trunc(real) && std::fabs(real) < 1e15) return std::to_string(static_cast<int64_t>(real));
    return platform::numbers::format(real);
}

bool OBNNumber::isEqualToNumber(const OBNNumber& other) const {
    if (isNil() || other.isNil()) return false;
    // Two integers are compared as integers because doubles merge neighbours above 2^53, such as
    // 9007199254740992 and 9007199254740993.
    if (isInteger() && other.isInteger()) return longLongValue() == other.longLongValue();
    return doubleValue() == other.doubleValue();
}
