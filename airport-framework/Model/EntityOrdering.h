#pragma once

#include <concepts>

namespace palvexa {

class _Building;
class _Level;
class _Poi;

// Buildings, levels and POIs each define less-than; the other comparisons follow from it, and
// equality is identity of the stored object.
template <typename T>
concept OrderedEntity = std::same_as<T, _Building> || std::same_as<T, _Level> || std::same_as<T, _Poi>;

template <OrderedEntity T>
bool operator>(const T& a, const T& b) {
    return b < a;
}
template <OrderedEntity T>
bool operator<=(const T& a, const T& b) {
    return !(b < a);
}
template <OrderedEntity T>
bool operator>=(const T& a, const T& b) {
    return !(a < b);
}
template <OrderedEntity T>
bool operator==(const T& a, const T& b) {
    return &a == &b;
}

}  // namespace palvexa
