#pragma once
// A boxed number as the cloud's JSON delivers it: integer, real or absent.
// Reading an absent number gives 0, as messaging a missing object does on the
// platform the kit was first written for.
#include <cstdint>
#include <string>
#include <variant>

class OBNNumber {
public:
    OBNNumber() = default;
    OBNNumber(int value) : value_(static_cast<int64_t>(value)) {}
    OBNNumber(long value) : value_(static_cast<int64_t>(value)) {}
    OBNNumber(long long value) : value_(static_cast<int64_t>(value)) {}
    OBNNumber(bool value) : value_(static_cast<int64_t>(value ? 1 : 0)) {}
    OBNNumber(float value) : value_(static_cast<double>(value)) {}
    OBNNumber(double value) : value_(value) {}

    bool isNil() const { return std::holds_alternative<std::monostate>(value_); }
    bool isInteger() const { return std::holds_alternative<int64_t>(value_); }

    int64_t longLongValue() const;
    int32_t intValue() const { return static_cast<int32_t>(longLongValue()); }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    double doubleValue() const;
    bool boolValue() const { return isInteger() ? longLongValue() != 0 : doubleValue() != 0.0; }

    // The number's text: integers in decimal, reals in their shortest exact form
    // ("2" for 2.0); an absent number reads "(null)".
    std::string text() const;

    // Numeric equality (2 equals 2.0); an absent number equals nothing.
    bool isEqualToNumber(const OBNNumber& other) const;

private:
    std::variant<std::monostate, int64_t, double> value_;
};
