/*
 * Answers questions about building and level names through an abstract interface, so that the
 * reader need not know where the names are kept. The template adapter forwards each question to a
 * complex's look-ups by id and turns anything not found into an empty result.
 */
#pragma once
// What the step builder reads of the airport to name the buildings and levels a route reaches.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/InfoComplexOfBuildings.h"

namespace palvexa {

class BuildingNames {
public:
    virtual ~BuildingNames() = default;
    // An empty name can mean an unknown building or one without a name; this call tells the two
    // apart.
    virtual bool hasBuilding(std::int64_t building) const = 0;
    virtual std::optional<std::string> buildingName(std::int64_t building) const = 0;
    virtual std::optional<std::string> buildingShortName(std::int64_t building) const = 0;
    // The level is looked up within its building, so both ids are needed.
    virtual std::optional<std::string> levelName(std::int64_t building, std::int64_t level) const = 0;
};

// The names of any complex of buildings (the stored airport among them).
template <InfoComplexOfBuildings Complex>
class ComplexBuildingNames final : public BuildingNames {
public:
    // A null complex is accepted: it has no buildings and each name comes back empty.
    explicit ComplexBuildingNames(std::shared_ptr<Complex> complex) : complex_(std::move(complex)) {}
    bool hasBuilding(std::int64_t building) const override { return complex_ && complex_->buildingFrom(building); }
    std::optional<std::string> buildingName(std::int64_t building) const override {
        const auto found = complex_ ? complex_->buildingFrom(building) : nullptr;
        return found ? found->name() : std::nullopt;
    }
    std::optional<std::string> buildingShortName(std::int64_t building) const override {
        const auto found = complex_ ? complex_->buildingFrom(building) : nullptr;
        return found ? found->shortName() : std::nullopt;
    }
    std::optional<std::string> levelName(std::int64_t building, std::int64_t level) const override {
        const auto found = complex_ ? complex_->buildingFrom(building) : nullptr;
        // Each look-up runs only if the one before it found something, so a missing complex,
        // building or level ends in the same empty result.
        const auto floor = found ? found->levelFrom(level) : nullptr;
        return floor ? floor->name() : std::nullopt;
    }

private:
    // Ownership is shared and names are read at each call, so a name changed in the complex shows
    // in the next answer.
    std::shared_ptr<Complex> complex_;
};

}  // namespace palvexa
