#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Building;
class _Coordinate;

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
};

}  // namespace palvexa
