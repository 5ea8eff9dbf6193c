#pragma once
// Anything a route can go to. Routing reads only the position and level; screens read the rest.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvexa {

class _Poi;

class PointToVisit {
public:
    virtual ~PointToVisit() = default;
    virtual double lon() const = 0;  // WGS84 degrees
    virtual double lat() const = 0;
    virtual std::int64_t level() const = 0;  // floor level number
    virtual std::int64_t idPoi() const = 0;
    virtual std::optional<std::string> pat_nombre() const = 0;
    virtual std::int64_t building() const = 0;
    virtual bool routable() const = 0;
    // The framework image of its marker; empty when it has none.
    virtual std::string iconName() const { return {}; }
    // The stored POI behind it, for screens that show its details.
    virtual std::shared_ptr<_Poi> storedPoi() const { return nullptr; }
};

// A place given by its fields alone (a position, a test's place).
struct PlainPointToVisit final : PointToVisit {
    double lonValue = 0, latValue = 0;
    std::int64_t levelValue = 0, idValue = 0, buildingValue = -1;
    std::optional<std::string> name;
    bool routableValue = true;

    double lon() const override { return lonValue; }
    double lat() const override { return latValue; }
    std::int64_t level() const override { return levelValue; }
    std::int64_t idPoi() const override { return idValue; }
    std::optional<std::string> pat_nombre() const override { return name; }
    std::int64_t building() const override { return buildingValue; }
    bool routable() const override { return routableValue; }
};

using PointsToVisit = std::vector<std::shared_ptr<const PointToVisit>>;

// A stored POI as a place to visit, read through its stored fields in its own context.
std::shared_ptr<const PointToVisit> pointToVisit(std::shared_ptr<_Poi> poi);

}  // namespace palvexa
