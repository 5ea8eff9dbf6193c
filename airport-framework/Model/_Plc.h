#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Network/ServerObjects/ServerElements.h"
#include "platform/store/ManagedProperties.h"
#include "platform/ui/Image.h"

namespace palvexa {

// One element point (a pictogram point such as a lift or stairs) of an airport, by building and
// level id.
class _Plc : public platform::ManagedEntity<_Plc> {
public:
    static constexpr const char* entityName = "_Plc";
    using ManagedEntity::ManagedEntity;

    platform::Attribute<std::optional<std::string>> idPlcS{*this, "idPlcS"};
    platform::Attribute<std::int64_t> idPlc{*this, "idPlc"};
    platform::Attribute<std::optional<std::string>> icao{*this, "icao"};
    platform::Attribute<std::int64_t> building{*this, "building"};
    platform::Attribute<std::int64_t> level{*this, "level"};
    platform::Attribute<double> lon{*this, "lon"};
    platform::Attribute<double> lat{*this, "lat"};
    platform::Attribute<std::int64_t> priority{*this, "priority"};
    platform::Attribute<std::int64_t> subCat{*this, "subCat"};  // -1 to -5 pick pictograms

    // Copies the element's place and kind; the ids and the airport are the importer's.
    void saveOrUpdateFromService(const ServerElements::Element& element);
    // The pictogram's name for the kind and the marker variant ("-mk", "-selmk").
    std::string imageName(const std::string& suffix) const;
    // That pictogram from the framework's resources, or none.
    platform::ui::ImageRef image(const std::string& suffix) const;
};

}  // namespace palvexa
