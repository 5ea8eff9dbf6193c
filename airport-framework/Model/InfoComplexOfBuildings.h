#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What routing asks of the buildings and levels it names in a route: a complex of buildings
// finds a building by id, a building its level by id, and both have names. The stored airport,
// building and level take part.
namespace palvexa {

template <typename L>
concept InfoLevel = requires(const L& level) {
    { level.name() } -> std::same_as<std::optional<std::string>>;
};

template <typename B>
concept InfoBuilding = InfoLevel<typename B::Level> && requires(const B& building, std::int64_t id) {
    { building.name() } -> std::same_as<std::optional<std::string>>;
    { building.shortName() } -> std::same_as<std::optional<std::string>>;
    { building.levelFrom(id) } -> std::same_as<std::shared_ptr<typename B::Level>>;
};

template <typename A>
concept InfoComplexOfBuildings = InfoBuilding<typename A::Building> && requires(const A& complex, std::int64_t id) {
    { complex.buildingFrom(id) } -> std::same_as<std::shared_ptr<typename A::Building>>;
};

}  // namespace palvexa
