/*
 * Builds the description of the persistent store behind the entity classes: the attributes of each
 * entity with their types, its relationships and what a delete takes along. The helpers at the top
 * shorten the table in storedEntitiesModel(), which is built once and then shared. Names are plain
 * strings and have to match those the entity classes give their own properties, such as "idCat" in
 * _AiCategory, so a rename needs both sides. Ownership runs from airport to buildings to levels,
 * with coordinates hanging off each of these.
 */
#include "Model/StoredEntitiesModel.h"

#include <string>
#include <vector>

#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_CDGeofence.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"

namespace palvexa {
namespace {

using platform::AttributeDescription;
using platform::DeleteRule;
using platform::EntityDescription;
using platform::RelationshipDescription;
using Type = platform::AttributeType;

// Indexing is opt-in and offered for text and integers alone. The attributes that ask for it are
// identifiers and icao codes, such as the idPlcS that _Airport looks up by equality.
AttributeDescription text(const char* name, bool indexed = false) { return {name, Type::text, indexed}; }
AttributeDescription integer(const char* name, bool indexed = false) { return {name, Type::integer, indexed}; }
AttributeDescription real(const char* name) { return {name, Type::floatingPoint, false}; }
AttributeDescription flag(const char* name) { return {name, Type::flag, false}; }
// Raw bytes whose layout is the writer's affair: _Building puts compact JSON text into bounds and
// geofence, while _Airport decodes controls.
AttributeDescription data(const char* name) { return {name, Type::data, false}; }

// Coordinates belong to the one object that refers to them, and go with it.
RelationshipDescription ownedCoordinate(const char* name) {
    // _Coordinate declares no relationship back, so this cascade ties its lifetime to the owner:
    // deleting a level also deletes its llbbox and urbbox points. Two owners must not share a
    // point, or the first delete would take it from the other.
    return {name, "_Coordinate", false, "", DeleteRule::cascade};
}

// Gathers the 39 attributes of _Poi in two steps, since 23 of them are unindexed text and differ
// in name only.
std::vector<AttributeDescription> poiAttributes() {
    std::vector<AttributeDescription> attributes{integer("idPoi", true),
                                                 text("idPoiText", true),
                                                 text("icao", true),
                                                 integer("building"),
                                                 integer("level"),
                                                 real("lon"),
                                                 real("lat"),
                                                 flag("routable"),
                                                 integer("priority"),
                                                 integer("subcategori_0"),
                                                 integer("subcategori_1"),
                                                 flag("hasMoreInfo"),
                                                 real("lastUpdate"),
                                                 data("img"),
                                                 text("pat_nombre"),
                                                 integer("pat_ppoisatts")};
    // A name belongs in this list only if its attribute is unindexed text, even where it sounds
    // numeric, as pat_id_poi does; pat_ppoisatts is an integer and therefore stands in the list
    // above.
    for (const char* detail : {"pat_descripcion_0",
                               "pat_descripcion_1",
                               "pat_email",
                               "pat_enlace_0",
                               "pat_enlace_1",
                               "pat_horario_0",
                               "pat_horario_1",
                               "pat_imagen_marca_0",
                               "pat_imagen_marca_1",
                               "pat_telefono_0",
                               "pat_telefono_1",
                               "pat_url",
                               "pat_nombre_marca_0",
                               "pat_nombre_marca_1",
                               "pat_observaciones",
                               "pat_terminal",
                               "pat_lang",
                               "pat_id_poi",
                               "pat_fpois",
                               "pat_id_icono_0",
                               "pat_id_icono_1",
                               "pat_area_sensible_zoom_0",
                               "pat_area_sensible_zoom_1"}) {
        attributes.push_back(text(detail));
    }
    return attributes;
}

}  // namespace

// The model is built at the first call, and C++ makes concurrent first callers wait for that one
// construction. Later calls hand out the same const object.
std::shared_ptr<const platform::ManagedObjectModel> storedEntitiesModel() {
    // Two-way relationships are declared on both sides, each naming the other: buildings names
    // airport, and airport names buildings. The flag after the target entity is true on a to-many
    // side. Cascade stands on the owning side, so deleting an airport reaches its buildings, their
    // levels and the corner points, while the way back from level to building names no cascade.
    // _Poi and _Subcategory are to-many in both directions, and neither owns the other.
    static const auto model = std::make_shared<const platform::ManagedObjectModel>(std::vector<EntityDescription>{
        EntityDescription::of<_Airport>(
            {text("icao", true), text("iata"), text("name"), text("lang"), text("cartographyVerDate"),
             text("poisVerDate"), flag("poisCached"), flag("fileDownload"), flag("hasGraph"), flag("controlHasInfo"),
             real("controlDefaultTime"), data("controls")},
            {{"buildings", "_Building", true, "airport", DeleteRule::cascade},
             ownedCoordinate("llbbox"),
             ownedCoordinate("urbbox")}),
        EntityDescription::of<_Building>(
            {integer("idBuilding"), integer("orbenaID"), text("name"), text("shortName"), text("category"),
             text("color"), text("fontColor"), text("searchGroup"), data("bounds"), data("geofence"), integer("order"),
             integer("defaultLevel"), integer("numberOfLevels"), text("groupID")},
            {{"airport", "_Airport", false, "buildings"},
             {"levels", "_Level", true, "building", DeleteRule::cascade},
             ownedCoordinate("centroid"),
             ownedCoordinate("llbbox"),
             ownedCoordinate("urbbox")}),
        EntityDescription::of<_Level>(
            {integer("idLevel"), integer("orbenaID"), text("name"), flag("isDefault"), text("kindOfLevel")},
            {{"building", "_Building", false, "levels"}, ownedCoordinate("llbbox"), ownedCoordinate("urbbox")}),
        EntityDescription::of<_Coordinate>({real("lon"), real("lat")}, {}),
        EntityDescription::of<_Poi>(poiAttributes(), {{"subcategories", "_Subcategory", true, "pois"}}),
        EntityDescription::of<_Plc>(
            {text("idPlcS", true), integer("idPlc", true), text("icao", true), integer("building"), integer("level"),
             real("lon"), real("lat"), integer("priority"), integer("subCat")},
            {}),
        // A category that leaves the catalogue takes its subcategories with it.
        EntityDescription::of<_AiCategory>(
            {integer("idCat", true), text("name"), flag("featured"), integer("featuredOrder"), real("lastUpdate")},
            {{"subcategories", "_Subcategory", true, "category", DeleteRule::cascade}}),
        EntityDescription::of<_Subcategory>(
            {integer("idSubcat", true), text("name")},
            {{"category", "_AiCategory", false, "subcategories"}, {"pois", "_Poi", true, "subcategories"}}),
        EntityDescription::of<_CDGeofence>(
            {integer("idGeo"), text("icao", true), text("name"), text("message"), text("category"), text("frecuency"),
             integer("building"), integer("level"), text("poi_id"), text("startDate"), text("endDate"),
             text("startTime"), text("endTime"), data("geometry"), flag("noShowAgain"), text("lastShow")},
            {}),
    });
    return model;
}

}  // namespace palvexa
