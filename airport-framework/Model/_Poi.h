#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <vector>

#include "Model/Controls.h"
#include "Model/EntityOrdering.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Subcategory;

// One point of interest of an airport. It names its building and level by id.
class _Poi : public platform::ManagedEntity<_Poi> {
public:
    static constexpr const char* entityName = "_Poi";
    using ManagedEntity::ManagedEntity;
    using Text = platform::Attribute<std::optional<std::string>>;

    platform::Attribute<std::int64_t> idPoi{*this, "idPoi"};  // the text id as a decimal integer, else 0
    Text idPoiText{*this, "idPoiText"};
    Text icao{*this, "icao"};
    platform::Attribute<std::int64_t> building{*this, "building"};
    platform::Attribute<std::int64_t> level{*this, "level"};
    platform::Attribute<double> lon{*this, "lon"};
    platform::Attribute<double> lat{*this, "lat"};
    platform::Attribute<bool> routable{*this, "routable"};
    platform::Attribute<std::int64_t> priority{*this, "priority"};
    platform::Attribute<std::int64_t> subcategori_0{*this, "subcategori_0"};
    platform::Attribute<std::int64_t> subcategori_1{*this, "subcategori_1"};  // 0: none
    platform::Attribute<bool> hasMoreInfo{*this, "hasMoreInfo"};
    platform::Attribute<double> lastUpdate{*this, "lastUpdate"};  // seconds since 2001-01-01T00:00:00Z
    platform::Attribute<std::optional<platform::Value::Data>> img{*this, "img"};
    Text pat_nombre{*this, "pat_nombre"};
    Text pat_descripcion_0{*this, "pat_descripcion_0"};
    Text pat_descripcion_1{*this, "pat_descripcion_1"};
    Text pat_email{*this, "pat_email"};
    Text pat_enlace_0{*this, "pat_enlace_0"};
    Text pat_enlace_1{*this, "pat_enlace_1"};
    Text pat_horario_0{*this, "pat_horario_0"};
    Text pat_horario_1{*this, "pat_horario_1"};
    Text pat_imagen_marca_0{*this, "pat_imagen_marca_0"};
    Text pat_imagen_marca_1{*this, "pat_imagen_marca_1"};
    Text pat_telefono_0{*this, "pat_telefono_0"};
    Text pat_telefono_1{*this, "pat_telefono_1"};
    Text pat_url{*this, "pat_url"};
    Text pat_nombre_marca_0{*this, "pat_nombre_marca_0"};
    Text pat_nombre_marca_1{*this, "pat_nombre_marca_1"};
    Text pat_observaciones{*this, "pat_observaciones"};
    Text pat_terminal{*this, "pat_terminal"};
    Text pat_lang{*this, "pat_lang"};
    Text pat_id_poi{*this, "pat_id_poi"};
    Text pat_fpois{*this, "pat_fpois"};
    Text pat_id_icono_0{*this, "pat_id_icono_0"};
    Text pat_id_icono_1{*this, "pat_id_icono_1"};
    Text pat_area_sensible_zoom_0{*this, "pat_area_sensible_zoom_0"};
    Text pat_area_sensible_zoom_1{*this, "pat_area_sensible_zoom_1"};
    platform::Attribute<std::int64_t> pat_ppoisatts{*this, "pat_ppoisatts"};

    platform::ToMany<_Subcategory> subcategories{*this, "subcategories"};

    void addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory);

    // The stored subcategories by id (the first of an id), fetched once for a whole import.
    using SubcategoriesById = std::unordered_map<std::int64_t, std::shared_ptr<_Subcategory>>;
    static SubcategoriesById subcategoriesById(platform::ManagedObjectContext& context);

    // Copies one feature of the POI-list answer and links the POI to its subcategories, replacing
    // earlier links; does not save. "attrs" may fill only the detail attributes, each with its type.
    void saveOrUpdateFromService(const nlohmann::json& feature);
    // The same, finding the subcategories in `subcategoriesOfImport` instead of a fetch per link.
    void saveOrUpdateFromService(const nlohmann::json& feature, const SubcategoriesById& subcategoriesOfImport);
    // Links the POI to the subcategory with that id, when there is one.
    void addInSubcategory(std::int64_t idSubcat, const SubcategoriesById& subcategoriesOfImport);
    // POIs of the same floor, name and first subcategory, other than this one.
    std::vector<std::shared_ptr<_Poi>> fetchMyBrothers() const;
    // Seconds to pass the control point the POI stands for: twice the current last wait of the open
    // airport's control for this POI, none without a control entry or a last wait that still holds.
    // Main queue (it reads the data manager's waits).
    std::optional<double> timeToThrough() const;
    // The same over the given waits.
    std::optional<double> timeToThrough(const std::optional<AirportControls>& controls) const;
    // Whether the attribute is one that the answer's "attrs" may write.
    static bool isDetailAttribute(std::string_view name);
};

// POIs order by building, then level, then name (Unicode scalar order after NFC; a POI without a
// name comes before one with a name). The other comparisons: EntityOrdering.h.
bool operator<(const _Poi& a, const _Poi& b);

}  // namespace palvexa
