#pragma once

#include "platform/store/ManagedProperties.h"

namespace palvexa {

// A WGS84 longitude-latitude pair, owned by the one airport, building or level that refers to it.
class _Coordinate : public platform::ManagedEntity<_Coordinate> {
public:
    static constexpr const char* entityName = "_Coordinate";
    using ManagedEntity::ManagedEntity;

    platform::Attribute<double> lon{*this, "lon"};
    platform::Attribute<double> lat{*this, "lat"};
};

}  // namespace palvexa
