#pragma once

// The two ways the engine names a floor, as distinct types so one is never taken for the
// other: the id that model files and messages carry, and the index that counts the
// building's floors (its position in the ascending list of ids) inside the engine.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>

// A floor id, kept at 32 bits so that distinct ids (negative basements included) never
// fold onto each other.
class FloorId {
public:
    constexpr FloorId() = default;
    constexpr explicit FloorId(std::int32_t value) : value_(value) {}

    constexpr std::int32_t value() const { return value_; }
    friend constexpr auto operator<=>(FloorId, FloorId) = default;

private:
    std::int32_t value_ = 0;
};

// A floor's position in the building's floor list: the index of its grid, its likelihood
// maps and its classifier votes.
class FloorIndex {
public:
    constexpr FloorIndex() = default;
    constexpr explicit FloorIndex(std::uint32_t value) : value_(value) {}

    constexpr std::uint32_t value() const { return value_; }
    // Whether a list with one entry per floor and `count` entries has this floor.
    constexpr bool isBelow(std::size_t count) const { return value_ < count; }
    friend constexpr auto operator<=>(FloorIndex, FloorIndex) = default;

private:
    std::uint32_t value_ = 0;
};

// The index given to a floor the building does not have.
inline constexpr FloorIndex kUnknownFloorIndex{0xFFFFFFFFu};

inline std::ostream& operator<<(std::ostream& out, FloorId id) { return out << id.value(); }
inline std::ostream& operator<<(std::ostream& out, FloorIndex index) { return out << index.value(); }
