/*
 * Fills a managed object context with airport data for tests, either a small hand-written set or a
 * large pseudo-random one, and builds the store that can hold it. Small helpers each insert one
 * object and set its fields; the two insert functions call them from owner to owned, because a
 * level needs its building and a POI needs its subcategory. The synthetic data is first made as
 * plain records and only then inserted, so the records can be used without a store. The
 * hand-written set is saved at the end, while the synthetic one leaves saving to the caller.
 */
#include "FixtureAirports.h"

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "Model/StoredEntitiesModel.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_CDGeofence.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "platform/foundation/Numbers.h"

namespace palvexa::testing {
namespace {

using platform::ManagedObjectContext;

// Longitude comes first, then latitude. Both are doubles, so swapped arguments compile unnoticed.
std::shared_ptr<_Coordinate> coordinate(ManagedObjectContext& context, double lon, double lat) {
    auto made = _Coordinate::insertInto(context);
    made->lon = lon;
    made->lat = lat;
    return made;
}

// Both airports get the same bounding box, from (2.0, 41.0) to (2.1, 41.1). The building centroid
// (2.05, 41.05) and the coordinates of the synthetic POIs lie inside it, so a change here has to
// keep them together.
std::shared_ptr<_Airport> airport(ManagedObjectContext& context, const char* icao, const char* iata) {
    auto made = _Airport::insertInto(context);
    made->icao = icao;
    made->iata = iata;
    made->name = std::string("Aeropuerto ") + iata;
    made->lang = "es";
    made->hasGraph = true;
    made->llbbox = coordinate(context, 2.0, 41.0);
    made->urbbox = coordinate(context, 2.1, 41.1);
    return made;
}

// The context is taken from the owner, which must therefore already be inserted in one. That also
// keeps both ends of the relationship in the same context. An orbenaID of -1 stands for a building
// without a kit building.
std::shared_ptr<_Building> building(const std::shared_ptr<_Airport>& owner, std::int64_t id, const char* name,
                                    const char* shortName, const char* category, std::int64_t orbenaID,
                                    std::int64_t order) {
    auto& context = *owner->managedObjectContext();
    auto made = _Building::insertInto(context);
    owner->addBuildingsObject(made);
    made->idBuilding = id;
    made->name = name;
    made->shortName = shortName;
    made->category = category;
    made->orbenaID = orbenaID;
    made->order = order;
    made->color = "#3366CCFF";
    made->fontColor = "#FFFFFFFF";
    made->centroid = coordinate(context, 2.05, 41.05);
    return made;
}

// The default level is recorded twice, as a flag on the level and as defaultLevel on the building.
// Pass isDefault for one level per building: with two, both keep the flag while the building names
// the later one.
std::shared_ptr<_Level> level(const std::shared_ptr<_Building>& owner, std::int64_t id, std::int64_t orbenaID,
                              const char* name, bool isDefault) {
    auto made = _Level::insertInto(*owner->managedObjectContext());
    owner->addLevelsObject(made);
    made->idLevel = id;
    made->orbenaID = orbenaID;
    made->name = name;
    made->isDefault = isDefault;
    made->kindOfLevel = "B";
    if (isDefault) owner->defaultLevel = id;
    return made;
}

// Takes its context from the owning category, so the category has to be inserted first.
std::shared_ptr<_Subcategory> subcategory(const std::shared_ptr<_AiCategory>& owner, std::int64_t id,
                                          const std::string& name) {
    auto made = _Subcategory::insertInto(*owner->managedObjectContext());
    owner->addSubcategoriesObject(made);
    made->idSubcat = id;
    made->name = name;
    return made;
}

// The order counts for featured categories; callers pass 0 for the others.
std::shared_ptr<_AiCategory> category(ManagedObjectContext& context, std::int64_t id, const char* name, bool featured,
                                      std::int64_t featuredOrder) {
    auto made = _AiCategory::insertInto(context);
    made->idCat = id;
    made->name = name;
    made->featured = featured;
    made->featuredOrder = featuredOrder;
    made->lastUpdate = 1000;
    return made;
}

// The POI's subcategory is stored both as an id in subcategori_0 and as a relationship, and the
// two have to agree. Coordinates are left unset here; the synthetic import adds them afterwards.
std::shared_ptr<_Poi> poi(ManagedObjectContext& context, const char* icao, const std::string& idText,
                          std::int64_t buildingId, std::int64_t levelId, const std::string& name,
                          const std::shared_ptr<_Subcategory>& filedUnder) {
    auto made = _Poi::insertInto(context);
    made->idPoiText = idText;
    // The text id stays the full identity: "10000" also gives the number 10000, while an id that
    // does not parse as an integer gets 0, so several such POIs would share idPoi 0.
    made->idPoi = platform::numbers::parseInteger(idText).value_or(0);
    made->icao = icao;
    made->building = buildingId;
    made->level = levelId;
    made->pat_nombre = name;
    made->routable = true;
    made->lastUpdate = 1000;
    made->subcategori_0 = filedUnder->idSubcat();
    made->addSubcategoriesObject(filedUnder);
    return made;
}

// Building 10 and level 100 are the terminal and its default level in insertFixtureAirports, so
// these ids have to change together.
void plc(ManagedObjectContext& context, const char* idPlcS, std::int64_t idPlc) {
    auto made = _Plc::insertInto(context);
    made->idPlcS = idPlcS;
    made->idPlc = idPlc;
    made->icao = "QXYZ";
    made->building = 10;
    made->level = 100;
    made->priority = 200;
}

// All geofences share one name and message, so only the id and the airport tell them apart.
void geofence(ManagedObjectContext& context, std::int64_t id, const char* icao) {
    auto made = _CDGeofence::insertInto(context);
    made->idGeo = id;
    made->icao = icao;
    made->name = "Bienvenida";
    made->message = "Bienvenido al aeropuerto";
    made->frecuency = "always";
}

}  // namespace

// Call it once per store: it inserts without looking for existing objects, so a second call would
// add the same airports again.
void insertFixtureAirports(ManagedObjectContext& context) {
    auto qxyz = airport(context, "QXYZ", "XYZ");
    auto terminal = building(qxyz, 10, "Terminal 1", "T1", "TERMINAL", 501, 1);
    level(terminal, 100, 1, "0", true);
    level(terminal, 101, 2, "1", false);
    auto carPark = building(qxyz, 11, "Parking P1", "P1", "PARKING", -1, 0);
    level(carPark, 110, 1, "0", true);
    // The group lists the ids of the two buildings above, joined by a bar, and must follow them if
    // they change.
    terminal->searchGroup = "10|11";

    auto qabc = airport(context, "QABC", "ABC");
    auto t2 = building(qabc, 20, "Terminal 2", "T2", "TERMINAL", 502, 0);
    level(t2, 200, 1, "0", true);

    auto food = subcategory(category(context, 1, "Restauración", true, 2), 8, "Cafeterías");
    auto shops = subcategory(category(context, 2, "Compras", true, 1), 9, "Tiendas");
    // This category gets no subcategories and is not featured, which gives tests the empty case.
    category(context, 3, "Servicios", false, 0);

    poi(context, "QXYZ", "1", 10, 100, "Café Central", food);
    poi(context, "QXYZ", "2", 10, 101, "CAFE EXPRESS", food);
    // Overwrites the 1000 set by the helper before anything is saved, so this POI alone is older
    // than the rest.
    poi(context, "QXYZ", "3", 10, 100, "Farmacia", shops)->lastUpdate = 500;
    poi(context, "QXYZ", "4", 10, 100, "Café Central", food);
    poi(context, "QXYZ", "5", 10, 101, "100% Natural", food);
    poi(context, "QXYZ", "A12", 10, 100, "Zapatería Luna", shops);
    poi(context, "QXYZ", "6", 11, 110, "Lavado de coches", shops);
    poi(context, "QABC", "7", 20, 200, "Café del Sur", food);

    plc(context, "OITQXYZT1A", 30);
    plc(context, "12", 12);
    geofence(context, 1, "QXYZ");
    geofence(context, 2, "QABC");

    platform::Error error;
    // A failed save throws, so a test stops here instead of running on missing data.
    if (!context.save(&error)) throw std::runtime_error("fixture airports: " + error.localizedDescription());
}

// All draws come from one generator in sequence, so adding, removing or moving a draw changes the
// POIs that follow. A poiCount of zero or less still yields the twenty subcategories, with no
// POIs.
SyntheticCatalogue syntheticCatalogue(int poiCount, std::uint32_t seed) {
    static const std::vector<std::string> nouns{"Café",      "Farmacia",   "Librería", "Tienda",    "Restaurante",
                                                "Panadería", "Perfumería", "Joyería",  "Heladería", "Óptica"};
    static const std::vector<std::string> words{"Central", "del Norte", "Azul",     "Ñandú",     "Sol",
                                                "Mar",     "Luna",      "Estación", "Atlántico", "Pirineo"};
    static const std::vector<std::string> subcategoryNames{
        "Cafeterías", "Restaurantes", "Comida rápida", "Panaderías", "Heladerías", "Moda",       "Calzado",
        "Joyería",    "Perfumería",   "Electrónica",   "Librerías",  "Farmacias",  "Ópticas",    "Bancos",
        "Cambio",     "Alquiler",     "Información",   "Aseos",      "Puertas",    "Facturación"};
    std::mt19937 random(seed);
    SyntheticCatalogue catalogue;
    for (std::size_t i = 0; i < subcategoryNames.size(); ++i) {
        // The ids run from 100 to 119, which leaves 0 free to mean "no second subcategory".
        catalogue.subcategories.emplace_back(static_cast<std::int64_t>(100 + i), subcategoryNames[i]);
    }
    const auto anySubcategory = [&] {
        return catalogue.subcategories[random() % catalogue.subcategories.size()].first;
    };
    for (int i = 0; i < poiCount; ++i) {
        SyntheticPoi poi;
        // The index makes both texts unique: POI 7 has id "10007" and a name ending in " 7", even
        // when noun and word repeat.
        poi.idText = std::to_string(10000 + i);
        poi.name = nouns[random() % nouns.size()] + " " + words[random() % words.size()] + " " + std::to_string(i);
        // Gives buildings 10 to 13 and levels 100 to 102.
        poi.building = 10 + static_cast<std::int64_t>(random() % 4);
        poi.level = 100 + static_cast<std::int64_t>(random() % 3);
        // Steps of 0.0001 from 2.0 up to 2.0999, and likewise for the latitude, stay within the
        // airport's bounding box.
        poi.lon = 2.0 + (random() % 1000) / 10000.0;
        poi.lat = 41.0 + (random() % 1000) / 10000.0;
        poi.subcategory0 = anySubcategory();
        if (random() % 2 == 0) poi.subcategory1 = anySubcategory();
        // The second draw can hit the first subcategory again; clearing it avoids linking the POI
        // to the same one twice. Somewhat fewer than half of the POIs therefore keep a second one.
        if (poi.subcategory1 == poi.subcategory0) poi.subcategory1 = 0;
        catalogue.pois.push_back(std::move(poi));
    }
    return catalogue;
}

// Inserts no airport, buildings or levels: POIs carry their building and level only as numbers.
// The map leads from a record's subcategory id to the stored object. An id absent from the
// catalogue makes at() throw, with the earlier objects already inserted.
void insertSyntheticCatalogue(ManagedObjectContext& context, const std::string& icao,
                              const SyntheticCatalogue& catalogue) {
    auto all = category(context, 100, "Todo", false, 0);
    std::map<std::int64_t, std::shared_ptr<_Subcategory>> subcategories;
    for (const auto& [id, name] : catalogue.subcategories) subcategories[id] = subcategory(all, id, name);
    for (const auto& record : catalogue.pois) {
        auto made = poi(context, icao.c_str(), record.idText, record.building, record.level, record.name,
                        subcategories.at(record.subcategory0));
        made->lon = record.lon;
        made->lat = record.lat;
        if (record.subcategory1 != 0) {
            made->subcategori_1 = record.subcategory1;
            made->addSubcategoriesObject(subcategories.at(record.subcategory1));
        }
    }
}

// The scratch folder and the executor are members declared before the container, so they exist
// when this body runs and are destroyed after the container and its contexts. Keep that order when
// adding members.
StoredAirportsStore::StoredAirportsStore() {
    container = std::make_unique<platform::PersistentContainer>("Palvexa", storedEntitiesModel());
    std::optional<platform::Error> loadError;
    // The result is read straight after the call, so the load has to have reported by then. The
    // error is copied out of the callback so that the constructor itself can throw.
    container->loadPersistentStores([&](const auto&, const auto& error) { loadError = error; });
    if (loadError) throw std::runtime_error(loadError->localizedDescription());
    view = container->viewContext();
    view->setAutomaticallyMergesChangesFromParent(true);
    importContext = container->newBackgroundContext();
    importContext->setAutomaticallyMergesChangesFromParent(true);
}

}  // namespace palvexa::testing
