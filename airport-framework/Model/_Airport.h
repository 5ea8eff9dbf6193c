#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Model/Controls.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Building;
class _Coordinate;
class PointToVisit;

// One airport of the operator, found by its ICAO code.
class _Airport : public platform::ManagedEntity<_Airport> {
public:
    static constexpr const char* entityName = "_Airport";
    using ManagedEntity::ManagedEntity;
    using Building = _Building;

    platform::Attribute<std::optional<std::string>> icao{*this, "icao"};
    platform::Attribute<std::optional<std::string>> iata{*this, "iata"};
    platform::Attribute<std::optional<std::string>> name{*this, "name"};
    platform::Attribute<std::optional<std::string>> lang{*this, "lang"};
    platform::Attribute<std::optional<std::string>> cartographyVerDate{*this, "cartographyVerDate"};
    platform::Attribute<std::optional<std::string>> poisVerDate{*this, "poisVerDate"};
    platform::Attribute<bool> poisCached{*this, "poisCached"};
    platform::Attribute<bool> fileDownload{*this, "fileDownload"};
    platform::Attribute<bool> hasGraph{*this, "hasGraph"};
    platform::Attribute<bool> controlHasInfo{*this, "controlHasInfo"};
    platform::Attribute<double> controlDefaultTime{*this, "controlDefaultTime"};
    platform::Attribute<std::optional<platform::Value::Data>> controls{*this, "controls"};

    platform::ToMany<_Building> buildings{*this, "buildings"};
    platform::ToOne<_Coordinate> llbbox{*this, "llbbox"};  // south-west corner of the airport's box
    platform::ToOne<_Coordinate> urbbox{*this, "urbbox"};  // north-east corner

    void addBuildingsObject(const std::shared_ptr<_Building>& building);

    // The airport's building with that id, or none.
    std::shared_ptr<_Building> buildingFrom(std::int64_t id) const;

    // Copies the read API's airport answer into this airport, its buildings and their levels, deletes
    // the buildings the answer no longer lists, and saves the context. A missing required key writes
    // the console line and stops; the caller learns nothing of it.
    void saveOrUpdateFromService(const nlohmann::json& answer);

    // The stored waiting times, or none (no bytes, or bytes that do not decode).
    std::optional<AirportControls> airportControls() const;

    struct CenterAndRadius {
        double lat = 0;
        double lon = 0;
        double radiusMeters = 0;
    };
    // The middle of the airport's box and half its diagonal, or none without both corners.
    std::optional<CenterAndRadius> centerAndRadius() const;

    struct TransitionPoint {
        double lon = 0;
        double lat = 0;
        std::int64_t level = 0;
    };
    // Where an outdoor leg enters the buildings for that place: the element point "OIT" + ICAO code +
    // the place's building short name + "A", in capitals. None without the building or point.
    std::optional<TransitionPoint> transitionPointForPoi(const PointToVisit& point) const;
};

}  // namespace palvexa
