#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

// Conversions that stay defined for every input: values read from files and
// messages may be NaN, infinite or out of range, where a plain cast is undefined.

// Truncates toward zero and clamps to Int's range; NaN gives 0.
template <typename Int, typename Real>
constexpr Int saturatingCast(Real value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Real>);
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds are compared as long double so that e.g. 2^63 is not rounded down into range.
    const long double v = static_cast<long double>(value);
    if (v <= static_cast<long double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= static_cast<long double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

// |value| without overflow for INT32_MIN.
constexpr std::uint32_t absoluteValue(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

// Whether bit `position` of `bits` is set; positions past the width are never set.
constexpr bool bitIsSet(std::uint64_t bits, std::uint64_t position) {
    return position < 64 && ((bits >> position) & 1u) != 0;
}

// The low 16 bits of a 32-bit value, read as signed.
constexpr std::int16_t lowSigned16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

// Whether a double is finite and inside float's range, so narrowing it is defined.
constexpr bool fitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Whether a real value is a whole number inside Int's range (so a cast is exact).
template <typename Int, typename Real>
constexpr bool fitsExactly(Real value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Real>);
    if (!std::isfinite(value) || std::trunc(value) != value) {
        return false;
    }
    const long double v = static_cast<long double>(value);
    return v >= static_cast<long double>(std::numeric_limits<Int>::min()) &&
           v <= static_cast<long double>(std::numeric_limits<Int>::max());
}

// The index that truncating `value` toward zero gives, when it is one of 0 .. count - 1 (so
// values in (-1, count)); nothing for NaN, infinities and values outside. It never converts
// a value out of range, so a huge coordinate cannot overflow the index arithmetic after it.
template <typename Real>
constexpr std::optional<std::int64_t> truncatedIndex(Real value, std::int64_t count) {
    static_assert(std::is_floating_point_v<Real>);
    if (!(value > Real(-1) && value < static_cast<Real>(count))) {
        return std::nullopt;
    }
    const auto index = static_cast<std::int64_t>(value);
    // A count that does not fit the float exactly may round up past the last index.
    return index < count ? std::optional<std::int64_t>(index) : std::nullopt;
}
