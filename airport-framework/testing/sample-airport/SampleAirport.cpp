/*
 * Builds a whole made-up airport in a folder: JSON answers, three flights, a sample building model
 * and a cartography archive. writeSampleAirport drives it: the model comes first, its size and
 * floors shape the plan, and the ...Answer functions turn that plan into JSON which writeJson
 * stores. Two lists link the answers: poisAnswer fills the POI ids that geofences, controls and
 * flights refer to, and controlsAnswer fills the control ids that the cartography needs, so those
 * calls must keep their order. Content comes from the options, fixed tables and one seeded
 * generator.
 */
#include "SampleAirport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "AirportPlan.h"
#include "FloorPlan.h"

using nlohmann::json;

SampleAirportOptions SampleAirportOptions::standard() { return {}; }

// Differs from the standard airport in its codes, kit building and id base, so both can be told
// apart when used together. With base 50000 the buildings are 50001 to 50003 and the 60 POIs are
// 510000 to 510059.
SampleAirportOptions SampleAirportOptions::second() {
    SampleAirportOptions options;
    options.icao = "SCND";
    options.iata = "SCD";
    options.name = "Aeródromo Segundo";
    options.kitBuildingId = "2";
    options.idBase = 50000;
    options.poiCount = 60;
    options.seed = 23;
    return options;
}

// Changes nothing but the flag that writeSampleAirport hands to writeCartographyArchive; the JSON
// answers do not depend on it.
SampleAirportOptions SampleAirportOptions::withBuildingsInGraph() {
    SampleAirportOptions options;
    options.graphNamesBuildings = true;
    return options;
}

SampleAirportOptions SampleAirportOptions::large() {
    SampleAirportOptions options;
    options.poiCount = 5000;
    return options;
}

namespace {

// The catalogue is the same for every airport: categories with their subcategories.
struct CatalogueEntry {
    std::int64_t id;
    const char* name;
    bool featured;
    std::vector<std::pair<std::int64_t, const char*>> subcategories;
};

// The table is built on the first call and shared afterwards, so the reference stays valid.
// poisAnswer draws subcategories by their position here, so adding, removing or moving one changes
// which subcategory a given seed gives to a POI.
const std::vector<CatalogueEntry>& catalogue() {
    static const std::vector<CatalogueEntry> entries = {
        {1, "Restauración", true, {{101, "Cafeterías"}, {102, "Restaurantes"}, {103, "Comida rápida"}}},
        {2, "Tiendas", true, {{201, "Moda"}, {202, "Libros y prensa"}, {203, "Tiendas libres de impuestos"}}},
        {3, "Servicios", false, {{301, "Aseos"}, {302, "Información"}, {303, "Farmacia"}, {304, "Cambio de divisa"}}},
        {4, "Transporte", false, {{401, "Taxi"}, {402, "Autobús"}, {403, "Tren"}}},
        {5, "Controles", false, {{501, "Control de seguridad"}, {502, "Control de pasaportes"}}},
        {6, "Puertas de embarque", true, {{601, "Puertas"}}},
    };
    return entries;
}

const char* const kBrands[] = {"Café Ñandú", "Librería Índigo", "Moda Ártica", "Pan & Crème", "Farmacia Aérea"};

json catalogueAnswer() {
    json answer = json::array();
    int order = 0;
    for (const CatalogueEntry& entry : catalogue()) {
        json subcategories = json::array();
        for (const auto& [id, name] : entry.subcategories) subcategories.push_back({{"name", name}, {"id", id}});
        json category = {
            {"name", entry.name}, {"featured", entry.featured}, {"id", entry.id}, {"subcategories", subcategories}};
        // The counter moves only for featured entries, because the other branch is not evaluated:
        // entries 1, 2 and 6 get the orders 1, 2 and 3, and the rest get null.
        category["featured_order"] = entry.featured ? json(++order) : json(nullptr);
        answer.push_back(category);
    }
    return answer;
}

// A level has no outline of its own, so every level of a building reports the building's
// rectangle. The box is written west, south, east, north, with longitude first in each corner.
json levelJson(const SampleBuilding& terminal, const BuildingPlan& building, const LevelPlan& level) {
    const PlanRect& box = building.outline;
    const json southWest = lonLatOf(terminal, box.west, box.south);
    const json northEast = lonLatOf(terminal, box.east, box.north);
    return {{"id", level.id},
            {"name", level.name},
            {"default", level.isDefault},
            {"orbena_id", level.kitFloorId},
            {"arrdep", level.arrdep},
            {"bbox", {southWest[0], southWest[1], northEast[0], northEast[1]}}};
}

json airportAnswer(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                   const SampleAirportOptions& options) {
    json buildings = json::array();
    // Starts from a real outline rather than zeros, so the union holds nothing but buildings; the
    // plan must therefore not be empty.
    PlanRect all = plan.front().outline;
    int order = 0;
    for (const BuildingPlan& building : plan) {
        // Grows the box in metres and converts its corners only after the loop. For a first
        // terminal W wide and H high it ends as 0, -70, W + 110, H: the car park sets the south
        // edge and the second terminal the east edge.
        all = {std::min(all.west, building.outline.west), std::min(all.south, building.outline.south),
               std::max(all.east, building.outline.east), std::max(all.north, building.outline.north)};
        json levels = json::array();
        for (const LevelPlan& level : building.levels) levels.push_back(levelJson(terminal, building, level));
        // The read API sends outlines as multipolygons inside the collection.
        const json polygon = multiPolygonOf(terminal, building.outline);
        // The same outline serves as bounds and as geofence, but bounds wraps it in a
        // GeometryCollection while geofence is the bare MultiPolygon. The order is incremented
        // before use, so the first building gets 1.
        buildings.push_back({
            {"id", building.id},
            {"name", building.name},
            {"category", building.category},
            {"short_name", building.shortName},
            {"color", building.color},
            {"font_color", "#FFFFFF"},
            {"poi_search_group_ids", {1, 2, 3}},
            {"orbena_id", building.kitBuildingId},
            {"bounds", {{"type", "GeometryCollection"}, {"geometries", json::array({polygon})}}},
            {"geofence", multiPolygonOf(terminal, building.outline)},
            {"centroid",
             {{"type", "Point"},
              {"coordinates", lonLatOf(terminal, building.outline.centreX(), building.outline.centreY())}}},
            {"levels", levels},
            {"order", ++order},
        });
    }
    const json southWest = lonLatOf(terminal, all.west, all.south);
    const json northEast = lonLatOf(terminal, all.east, all.north);
    return {
        {"icao_code", options.icao},
        {"iata_code", options.iata},
        {"has_graph", true},
        {"name", options.name},
        {"lang", "es"},
        {"bbox", {southWest[0], southWest[1], northEast[0], northEast[1]}},
        {"access_controls_has_wait_info", true},
        {"access_controls_default_wait_s", 300},
        {"buildings", buildings},
        {"cartography_version_date", "2026-11-02T09:00:00Z"},
        {"pois_version_date", "2026-11-20T08:30:00Z"},
        {"pois_catalog_version_date", "2026-10-01T00:00:00Z"},
        // The fixture server replaces this with its own address.
        {"cartography_url", "/api/v1/airports/" + options.icao + "/cartography"},
    };
}

// A walkable spot of a building: the corridor or the hall of the first terminal, anywhere inside
// the others.
std::pair<double, double> spotIn(const BuildingPlan& building, bool isFirstTerminal, std::mt19937_64& random) {
    // The generator is captured by reference, so each draw advances the caller's sequence. The
    // standard fixes the output of mt19937_64 but not that of the distribution, so one seed may
    // give other coordinates with another standard library.
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const PlanRect& box = building.outline;
    // A braced list is evaluated from left to right, so x is drawn before y. Separate function
    // arguments would not promise that order, and the spots could change. The margin of 2 keeps
    // points off the walls.
    if (!isFirstTerminal) return {uniform(box.west + 2, box.east - 2), uniform(box.south + 2, box.north - 2)};
    // About one POI in three goes to the hall, over nearly the full depth of the building; the
    // others are spread along the corridor. This choice uses up one draw before the coordinates
    // do.
    if (random() % 3 == 0) {
        return {uniform(FloorPlan::kHallWest + 1, FloorPlan::kHallEast - 1), uniform(box.south + 2, box.north - 2)};
    }
    // The corridor is narrow in y, so its margin is only 0.5 instead of 2.
    return {uniform(box.west + 2, box.east - 2),
            uniform(FloorPlan::kCorridorSouth + 0.5, FloorPlan::kCorridorNorth - 0.5)};
}

// Variety comes from the index alone, through remainders, so a POI's properties can be worked out
// by hand. Index 4 is a chain, "Farmacia Aérea T1", as 4 % 4 is 0 and 4 % 5 is 4. Index 7 is
// "Punto 7 · Área ñ" with 302 as an extra subcategory. Index 9 is not routable.
json poiFeature(const std::string& id, const json& coordinates, const BuildingPlan& building, const LevelPlan& level,
                std::int64_t subcategory, std::uint32_t index) {
    const bool chain = index % 4 == 0;
    const std::string brand = kBrands[index % std::size(kBrands)];
    const std::string name = chain ? brand + " " + building.shortName : "Punto " + std::to_string(index) + " · Área ñ";
    json attrs = {
        {"pat_nombre", name},
        {"pat_descripcion_0", "Situado en " + building.name + ", " + level.name + "."},
        {"pat_horario_0", index % 5 == 0 ? "00:00-23:59" : "06:00-22:30"},
        {"pat_enlace_0", "https://example.com/poi/" + id},
        {"pat_url", "https://example.com/"},
        {"pat_terminal", building.shortName},
        {"pat_lang", "es"},
        {"pat_id_poi", id},
        {"pat_ppoisatts", static_cast<std::int64_t>(index)},
    };
    // The brand key is present only for chains; other POIs lack it altogether instead of carrying
    // null.
    if (chain) attrs["pat_nombre_marca_0"] = brand;
    // The braces make a one-element array, which the next line can extend; a plain number would
    // not accept push_back.
    json subcategories = {subcategory};
    if (index % 7 == 0) subcategories.push_back(302);
    return {{"type", "Feature"},
            {"geometry", {{"type", "Point"}, {"coordinates", coordinates}}},
            {"properties",
             {{"id", id},
              {"building", building.id},
              {"level", level.id},
              {"routable", index % 9 != 0},
              {"priority", static_cast<std::int64_t>(index % 5)},
              {"subcategories", subcategories},
              {"attrs", attrs}}}};
}

json poisAnswer(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                const SampleAirportOptions& options, std::vector<std::string>& ids) {
    // Level, spot and subcategory all draw from this one generator, in that order for each POI. An
    // added or dropped draw therefore shifts everything that comes after it.
    std::mt19937_64 random(options.seed);
    std::vector<std::int64_t> subcategories;
    for (const CatalogueEntry& entry : catalogue())
        for (const auto& sub : entry.subcategories) subcategories.push_back(sub.first);
    json features = json::array();
    for (std::uint32_t index = 0; index < options.poiCount; ++index) {
        // Most POIs stand in the terminals; the car park gets a few.
        const std::size_t which = index % 10 == 9 ? 2 : (index % 3 == 2 ? 1 : 0);
        const BuildingPlan& building = plan[which];
        const LevelPlan& level = building.levels[random() % building.levels.size()];
        const auto [x, y] = spotIn(building, which == 0, random);
        // The first two POIs stand for the access controls.
        const std::int64_t subcategory = index < 2 ? 501 + index : subcategories[random() % subcategories.size()];
        // Ids are consecutive: base 50000 gives 510000 for index 0 and 510007 for index 7. They
        // are appended in index order, so ids[n] belongs to the POI with index n, and the callers
        // depend on that.
        const std::string id = std::to_string(options.idBase * 10 + 10000 + index);
        ids.push_back(id);
        features.push_back(poiFeature(id, lonLatOf(terminal, x, y), building, level, subcategory, index));
    }
    return {{"type", "FeatureCollection"}, {"features", features}};
}

// Unlike a POI, an element has no attrs and no routable flag, and its subcategory is one of the
// negative codes, which cannot clash with the positive catalogue ids.
json elementFeature(const std::string& id, const json& coordinates, std::int64_t building, std::int64_t level,
                    std::int64_t subcategory, std::int64_t priority) {
    return {{"type", "Feature"},
            {"geometry", {{"type", "Point"}, {"coordinates", coordinates}}},
            {"properties",
             {{"id", id},
              {"priority", priority},
              {"building", building},
              {"level", level},
              {"subcategories", {subcategory}}}}};
}

std::string upper(std::string text) {
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Lifts (-1) and stairs (-2) on every level of the first terminal, an escalator (-3) in the
// hall, and one outdoor transition point (-4) per building, named as route planning looks it up.
json elementsAnswer(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                    const SampleAirportOptions& options) {
    json features = json::array();
    const BuildingPlan& first = plan.front();
    // The positions do not depend on the level, so a lift or staircase stands at one point on all
    // floors and only its id and level differ. The level id keeps the names unique, as in
    // LIFT-SCND-50101.
    for (const LevelPlan& level : first.levels) {
        const std::string suffix = options.icao + "-" + std::to_string(level.id);
        features.push_back(elementFeature(
            "LIFT-" + suffix, lonLatOf(terminal, FloorPlan::kLiftX, FloorPlan::kCorridorY), first.id, level.id, -1, 1));
        features.push_back(elementFeature("STAIRS-" + suffix,
                                          lonLatOf(terminal, FloorPlan::kStairsX, FloorPlan::kCorridorY), first.id,
                                          level.id, -2, 2));
        features.push_back(elementFeature("ESC-" + suffix, lonLatOf(terminal, FloorPlan::kHallWest + 4, 40), first.id,
                                          level.id, -3, 3));
    }
    for (const BuildingPlan& building : plan) {
        // For the airport SCND and building T1 this gives OITSCNDT1A. The point lies at the middle
        // of the south edge, on the building's first level, which airportPlan marks as the
        // default.
        const std::string id = upper("OIT" + options.icao + building.shortName + "A");
        features.push_back(elementFeature(id, lonLatOf(terminal, building.outline.centreX(), building.outline.south),
                                          building.id, building.levels.front().id, -4, 0));
    }
    return {{"type", "FeatureCollection"}, {"features", features}};
}

// The POI, message, dates and times arrive as json rather than as strings, so that a caller can
// pass null or a list of any length and have it written unchanged.
json geofenceFeature(const SampleBuilding& terminal, std::int64_t id, const std::string& name,
                     const BuildingPlan& building, const LevelPlan& level, const PlanRect& area, const json& poiId,
                     const json& message, const std::string& category, const std::string& frequency, const json& dates,
                     const json& times) {
    return {{"type", "Feature"},
            {"properties",
             {{"id", id},
              {"name", name},
              {"building", building.id},
              {"level", level.id},
              {"poi_id", poiId},
              {"message", message},
              {"rules", {{{"id", "frequency"}, {"value", frequency}}}},
              {"time_period", {{"date", dates}, {"time", times}}},
              {"category", category}}},
            {"geometry", multiPolygonOf(terminal, area)}};
}

// Needs the full plan, with the second terminal at position 1 and the car park at 2, a first
// terminal of at least three floors, and five or more POI ids.
json geofencingAnswer(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                      const SampleAirportOptions& options, const std::vector<std::string>& poiIds) {
    // Fence ids start above the building and level ids: base 50000 gives 50901 to 50906, while the
    // car park's level is 50301.
    const std::int64_t base = options.idBase + 900;
    const BuildingPlan& first = plan.front();
    // The areas are in the first terminal's metres, like the outlines. The hall stops 5 short of
    // the north and south walls, the entrance is the first 10 of the corridor, and the shop lies
    // directly north of the corridor.
    const PlanRect hall{FloorPlan::kHallWest, 5, FloorPlan::kHallEast, first.outline.north - 5};
    const PlanRect entrance{0, FloorPlan::kCorridorSouth, 10, FloorPlan::kCorridorNorth};
    const PlanRect shop{90, FloorPlan::kCorridorNorth, 110, first.outline.north - 2};
    const json noDates = nullptr;
    const json allDay = json::array({"00:00:00", "23:59:59"});
    // The six fences differ in form as well as in place. Dates come as null, an empty list or a
    // pair; times as a pair, a single value or an empty list; the last fence has no message. A
    // reader of this answer has to cope with each form.
    json features = json::array({
        geofenceFeature(terminal, base + 1, "Entrada T1", first, first.levels[0], entrance, nullptr,
                        "Bienvenido a la Terminal 1. ¿Necesita ayuda? Acérquese a Información.", "operational",
                        "always", noDates, allDay),
        geofenceFeature(terminal, base + 2, "Vestíbulo de salidas", first, first.levels[1], hall, nullptr,
                        "Los controles de seguridad están al fondo del vestíbulo.", "operational",
                        "only-once-per-visit", noDates, json::array({"05:00:00", "23:00:00"})),
        geofenceFeature(terminal, base + 3, "Promoción café", first, first.levels[1], shop, poiIds.at(4),
                        "Café y cruasán por 3 €, sólo hoy.", "commercial", "oncePerCategoryAndVisit",
                        json::array({"2026-12-01", "2026-12-31"}), json::array({"07:00:00", "11:00:00"})),
        geofenceFeature(terminal, base + 4, "Sala VIP", first, first.levels[2], hall, nullptr,
                        "Acceso a la sala VIP con su tarjeta de embarque.", "commercial-VIPservice", "always",
                        json::array(), json::array({"21:00:00"})),
        geofenceFeature(terminal, base + 5, "Aparcamiento", plan[2], plan[2].levels[0], plan[2].outline, nullptr,
                        "Recuerde dónde ha aparcado: planta 0.", "commercial-parking", "always", noDates, allDay),
        geofenceFeature(terminal, base + 6, "Mercado T2", plan[1], plan[1].levels[1], plan[1].outline, nullptr, nullptr,
                        "commercial-market", "onlyOnceGlobal", noDates, json::array()),
    });
    return {{"type", "FeatureCollection"}, {"features", features}};
}

json controlsAnswer(const SampleAirportOptions& options, const std::vector<std::string>& poiIds,
                    std::vector<std::string>& controlIds) {
    // Replaces whatever the list held. writeSampleAirport later passes the same ids to
    // writeCartographyArchive, so the archive and this answer agree on them.
    controlIds = {"SEC-" + options.icao + "-1", "PAS-" + options.icao + "-1", "SEC-" + options.icao + "-2"};
    // The first control is complete, the second has a fractional default wait and explicit nulls,
    // and the third leaves the optional keys out. The first two point to the POIs at 0 and 1,
    // which poisAnswer gave subcategories 501 and 502.
    return json::array({
        {{"id", controlIds[0]},
         {"default_wait_s", 300},
         {"last_wait_s", 540},
         {"expires", "2099-01-01T00:00:00Z"},
         {"idpoi", poiIds.at(0)}},
        {{"id", controlIds[1]},
         {"default_wait_s", 420.5},
         {"last_wait_s", nullptr},
         {"expires", nullptr},
         {"idpoi", poiIds.at(1)}},
        {{"id", controlIds[2]}, {"default_wait_s", 180}},
    });
}

json mappingAnswer(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                   const SampleAirportOptions& options) {
    const BuildingPlan& first = plan.front();
    json levels = json::object();
    // JSON object keys are strings, so the kit floor id becomes text, and the level id is written
    // as text too, whereas airportAnswer sends both as numbers. Only the first terminal appears,
    // as the others have no kit floors.
    for (const LevelPlan& level : first.levels) levels[std::to_string(level.kitFloorId)] = std::to_string(level.id);
    return {{"icao_code", options.icao},
            {"buildings",
             {{{"id", std::to_string(first.id)},
               {"orbena_id", options.kitBuildingId},
               {"levels", levels},
               {"geofence", multiPolygonOf(terminal, first.outline)}}}}};
}

// The keys every flight dictionary carries, for a flight between two airports.
json flightBetween(const std::string& number, const std::string& state, const json& origin, const json& destination) {
    // Origin and destination are arrays read by position: ICAO code, IATA code, name. A changed
    // order would still produce valid JSON, but with the codes swapped.
    return {{"numVuelo", number},
            {"codCia", "PX"},
            {"estado", state},
            {"aeropuertoOrigenOACI", origin[0]},
            {"aeropuertoOrigen", origin[1]},
            {"aeropuertoOrigenNombre", origin[2]},
            {"aeropuertoDestinoOACI", destination[0]},
            {"aeropuertoDestino", destination[1]},
            {"aeropuertoDestinoNombre", destination[2]}};
}

// Stands at the other end of all three flights: destination of the departure, origin of the
// arrival and of the bare one.
const json kOtherAirport = json::array({"LEBL", "BCN", "Barcelona"});

// The desk and gate are routable POIs of the first terminal (the fourth and the seventh POI); the
// carousel, the sixth, stands in the second terminal.
json departureFlight(const SampleAirportOptions& options, const std::vector<BuildingPlan>& plan,
                     const std::vector<std::string>& poiIds) {
    json flight = flightBetween("1234", "HOR", json::array({options.icao, options.iata, options.name}), kOtherAirport);
    // update adds these keys to the common ones and would overwrite any that had the same name.
    // The times mix offsets: arrival at 17:05+01:00 is 16:05Z, 35 minutes after the 15:30Z
    // departure, so comparing the texts alone would mislead.
    flight.update({{"desCiaSalidaSipad", "Pruebas Air"},
                   {"estadoSalida", "EMB"},
                   {"fechaSalidaProgramadaAsString", "2026-12-17T15:30:00Z"},
                   {"fechaSalidaEstimadaAsString", "2026-12-17T15:45:00Z"},
                   {"aperturaPuertaEmbarqueAsString", "2026-12-17T14:50:00Z"},
                   {"fechaLlegadaProgramadaAsString", "2026-12-17T17:05:00+01:00"},
                   {"terminalSalida", plan[0].shortName},
                   {"terminalLlegada", "T1"},
                   {"checkInDesde", "12"},
                   {"checkInHasta", "20"},
                   {"mostradorDesdePoi", poiIds.at(3)},
                   {"puertaEmbarquePrimera", "B24"},
                   {"puertaPrimeraPoi", poiIds.at(6)}});
    return flight;
}

json arrivalFlight(const SampleAirportOptions& options, const std::vector<BuildingPlan>& plan,
                   const std::vector<std::string>& poiIds) {
    json flight = flightBetween("5678", "LND", kOtherAirport, json::array({options.icao, options.iata, options.name}));
    // The departure of 07:10+01:00 is 06:10Z, which makes the planned flight 2 h 15 min; the
    // estimate of 08:40Z is 15 minutes after the planned landing.
    flight.update({{"desCiaSalidaSipad", "Pruebas Air"},
                   {"estadoLlegada", "LND"},
                   {"fechaSalidaProgramadaAsString", "2026-12-17T07:10:00+01:00"},
                   {"fechaLlegadaProgramadaAsString", "2026-12-17T08:25:00Z"},
                   {"fechaLlegadaEstimadaAsString", "2026-12-17T08:40:00Z"},
                   {"terminalSalida", "T1"},
                   {"terminalLlegada", plan[1].shortName},
                   {"salaLlegada", "B"},
                   {"cintaPrimera", "7"},
                   {"cintaPrimeraPoi", poiIds.at(5)}});
    return flight;
}

std::string writeJson(const std::filesystem::path& path, const json& value) {
    // The folder must exist already, since ofstream creates none. Binary mode keeps the bytes the
    // same on every platform.
    std::ofstream out(path, std::ios::binary);
    out << value.dump();
    // Flushing before the test brings out errors that buffering would hide until the destructor,
    // which cannot report them. A failed open is caught here as well, since the stream stays in
    // its failed state.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

}  // namespace

SampleAirport writeSampleAirport(const std::string& folder, const SampleAirportOptions& options) {
    // Checked before anything touches the disk. Geofences, controls and flights take POIs by fixed
    // index, up to 6, and at() would throw halfway through the writing if the list were too short.
    if (options.poiCount < 8) throw std::invalid_argument("a sample airport needs at least 8 POIs");
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "api");
    SampleAirport airport;
    // Joining with an empty path leaves a trailing separator, so a file name can be appended
    // directly to the folder.
    airport.folder = (root / "").string();
    airport.icao = options.icao;
    airport.kitBuildingId = options.kitBuildingId;
    // Must come before the plan: its width, height and floor ids decide the outlines and levels,
    // and it is the reference for every conversion to longitude and latitude.
    airport.terminal = writeSampleBuilding((root / "model").string(), SampleBuildingOptions::small());
    const std::vector<BuildingPlan> plan = airportPlan(airport.terminal, options);
    for (const BuildingPlan& building : plan) {
        // The two lists are filled in step, so the same position in both means the same level; a
        // level without a kit floor holds -1.
        SampleAirportBuilding written{building.id, building.shortName, {}, {}};
        for (const LevelPlan& level : building.levels) {
            written.levelIds.push_back(level.id);
            written.kitFloorIds.push_back(level.kitFloorId);
        }
        airport.buildings.push_back(written);
    }
    const std::filesystem::path api = root / "api";
    // Built ahead of the other answers because it fills airport.poiIds, which the geofences,
    // controls and flights read below.
    const json pois = poisAnswer(airport.terminal, plan, options, airport.poiIds);
    airport.airportFile = writeJson(api / "airport.json", airportAnswer(airport.terminal, plan, options));
    airport.poisFile = writeJson(api / "pois.json", pois);
    airport.catalogFile = writeJson(api / "catalog.json", catalogueAnswer());
    airport.geofencingFile =
        writeJson(api / "geofencing.json", geofencingAnswer(airport.terminal, plan, options, airport.poiIds));
    // The call also fills airport.controlIds, so it has to run before the cartography archive is
    // written.
    airport.controlsFile =
        writeJson(api / "accesscontrols.json", controlsAnswer(options, airport.poiIds, airport.controlIds));
    airport.elementsFile = writeJson(api / "elements.json", elementsAnswer(airport.terminal, plan, options));
    airport.mappingFile = writeJson(api / "mapping.json", mappingAnswer(airport.terminal, plan, options));
    const std::filesystem::path flights = root / "flights";
    std::filesystem::create_directories(flights);
    airport.departureFlightFile = writeJson(flights / "departure.json", departureFlight(options, plan, airport.poiIds));
    airport.arrivalFlightFile = writeJson(flights / "arrival.json", arrivalFlight(options, plan, airport.poiIds));
    // Carries only the keys common to all flights: no times, terminals or POI links, unlike the
    // other two.
    airport.bareFlightFile =
        writeJson(flights / "bare.json",
                  flightBetween("9012", "SCO", kOtherAirport, json::array({options.icao, options.iata, options.name})));
    airport.cartographyFile = (root / "cartography.zip").string();
    // Runs last, as it needs the control ids as well as the plan, and so draws on the same
    // buildings as the JSON answers.
    writeCartographyArchive(airport.cartographyFile, airport.terminal, plan, airport.controlIds,
                            options.graphNamesBuildings);
    return airport;
}
