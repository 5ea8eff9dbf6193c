// The generated answers read as the product reads them: the strict decoders for the record
// answers, and the import's key tables for the airport and POI-list answers.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "GeneratedAirports.h"
#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Network/ServerObjects/ServerGeofence.h"
#include "Module/Flight.h"
#include "platform/foundation/Value.h"

using nlohmann::json;
using palvexa::Flight;
using palvexa::LitleAirportServiceResult;
using palvexa::ServerCategory;
using palvexa::ServerElements;
using palvexa::ServerGeofence;

namespace {

using Check = std::function<bool(const json&)>;
const Check kText = [](const json& v) { return v.is_string(); };
// Looks at the stored JSON type, so 3 passes while 3.0 does not.
const Check kInteger = [](const json& v) { return v.is_number_integer(); };
const Check kFlag = [](const json& v) { return v.is_boolean(); };
const Check kNumber = [](const json& v) { return v.is_number(); };
const Check kObject = [](const json& v) { return v.is_object(); };
// Checks the count only; the types of the four entries are not examined.
const Check kBox = [](const json& v) { return v.is_array() && v.size() == 4; };
// An empty array passes, because all_of holds on an empty range.
const Check kIntegers = [](const json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number_integer(); });
};
// Seven characters are the '#' and six more, as in "#1A2B3C"; the six are not checked to be hex
// digits.
const Check kColour = [](const json& v) {
    return v.is_string() && v.get<std::string>().size() == 7 && v.get<std::string>()[0] == '#';
};

// Checks that each listed key is present and has the right kind of value; keys outside the table
// are ignored. A null value counts as present but fails the type checks in use here. The function
// returns void because ASSERT_TRUE needs that.
void expectKeys(const json& object, const std::vector<std::pair<const char*, Check>>& table, const std::string& what) {
    for (const auto& [key, check] : table) {
        // Has to come before the next line, since operator[] on a const JSON object must not be
        // given a missing key. The assertion leaves only this function, so the calling test
        // carries on with its remaining checks.
        ASSERT_TRUE(object.contains(key)) << what << " lacks \"" << key << "\"";
        EXPECT_TRUE(check(object[key])) << what << " \"" << key << "\" is " << object[key].dump();
    }
}

// Merges the levels of all buildings into one set, for testing whether a level id belongs to this
// airport at all, whichever building it is in.
std::set<std::int64_t> levelIdsOf(const SampleAirport& airport) {
    std::set<std::int64_t> ids;
    for (const auto& building : airport.buildings) ids.insert(building.levelIds.begin(), building.levelIds.end());
    return ids;
}

}  // namespace

// Runs each answer through its decoder for both airports, then compares the decoded ids with those
// the generator returned in SampleAirport, so that the files and the struct cannot drift apart.
TEST(SampleAirportAnswers, RecordAnswersDecodeStrictly) {
    for (const bool second : {false, true}) {
        const SampleAirport& airport = generatedAirport(second);
        const auto catalogue = ServerCategory::decodeList(readText(airport.catalogFile));
        EXPECT_GE(catalogue.size(), 5u);

        const auto elements = ServerElements::decode(readText(airport.elementsFile));
        std::set<std::string> elementIds;
        for (const auto& element : elements.features) {
            elementIds.insert(element.id);
            EXPECT_EQ(element.coordinates.size(), 2u);
            EXPECT_TRUE(levelIdsOf(airport).count(element.level)) << element.id;
        }
        // Route planning finds each building's outdoor transition point by this id.
        for (const auto& building : airport.buildings)
            EXPECT_TRUE(elementIds.count("OIT" + airport.icao + building.shortName + "A")) << building.shortName;

        const auto geofences = ServerGeofence::decode(readText(airport.geofencingFile));
        // Comparing sets means each of the five categories must occur at least once and no other
        // may occur, while the number of fences per category stays free.
        std::set<std::string> categories;
        for (const auto& fence : geofences.features) categories.insert(fence.category);
        EXPECT_EQ(categories, (std::set<std::string>{"operational", "commercial", "commercial-VIPservice",
                                                     "commercial-parking", "commercial-market"}));

        const auto mapping = LitleAirportServiceResult::decode(readText(airport.mappingFile));
        EXPECT_EQ(mapping.icao_code, airport.icao);
        // An assertion rather than an expectation, because the lines below index buildings[0].
        ASSERT_EQ(mapping.buildings.size(), 1u);
        EXPECT_EQ(mapping.buildings[0].orbena_id, airport.kitBuildingId);
        // Both the geofence and its geometry may be unset; the && tests the outer one before
        // reaching into it.
        ASSERT_TRUE(mapping.buildings[0].geofence && mapping.buildings[0].geofence->geometry);
        const auto& terminal = airport.buildings.front();
        EXPECT_EQ(mapping.buildings[0].id, std::to_string(terminal.id));
        // levelIds and kitFloorIds run in parallel: the same index means the same storey. The
        // mapping is keyed by the kit floor id and yields the level id, both as decimal text,
        // hence the to_string on each side.
        for (std::size_t i = 0; i < terminal.levelIds.size(); ++i)
            EXPECT_EQ(mapping.buildings[0].levels.at(std::to_string(terminal.kitFloorIds[i])),
                      std::to_string(terminal.levelIds[i]));
    }
}

// Ties the mapping file to the kit building by position and by floor ids: the outline's first
// corner must be the geographic position of the terminal's local point (0, 0).
TEST(SampleAirportAnswers, MappingOutlineStandsOnTheKitBuilding) {
    const SampleAirport& airport = generatedAirport();
    // The indices after "coordinates" pick the first polygon, its first ring and that ring's first
    // point. The result is stored by value because the parsed document is a temporary that ends
    // with this statement.
    const json corner = readJson(airport.mappingFile)["buildings"][0]["geofence"]["coordinates"][0][0][0];
    const GeoPoint expected = geographicOf(airport.terminal, 0, 0);
    // GeoJSON order puts longitude at index 0 and latitude at index 1. The comparison allows only
    // a few units in the last place, so the file has to carry the coordinates at full double
    // precision.
    EXPECT_DOUBLE_EQ(corner[0].get<double>(), expected.longitude);
    EXPECT_DOUBLE_EQ(corner[1].get<double>(), expected.latitude);
    // Equal sizes are required before the loop uses one index for both lists.
    ASSERT_EQ(airport.buildings.front().kitFloorIds.size(), airport.terminal.floorIds.size());
    for (std::size_t i = 0; i < airport.terminal.floorIds.size(); ++i)
        EXPECT_EQ(airport.buildings.front().kitFloorIds[i], airport.terminal.floorIds[i].value());
}

// Works on the raw JSON instead of a decoder, so a missing key is reported by name together with
// the object that lacks it.
TEST(SampleAirportAnswers, AirportAnswerHoldsEveryImportedKey) {
    const json answer = readJson(generatedAirport().airportFile);
    expectKeys(answer,
               {{"icao_code", kText},
                {"iata_code", kText},
                {"has_graph", kFlag},
                {"name", kText},
                {"cartography_version_date", kText},
                {"lang", kText},
                {"bbox", kBox},
                {"access_controls_has_wait_info", kFlag},
                {"access_controls_default_wait_s", kNumber},
                {"pois_version_date", kText},
                {"pois_catalog_version_date", kText},
                {"cartography_url", kText}},
               "airport");
    ASSERT_EQ(answer["buildings"].size(), 3u);
    // Gathered over the levels of all buildings and compared once at the end: the three values
    // must all turn up somewhere in the airport, not in each building.
    std::set<std::string> arrdeps;
    for (const json& building : answer["buildings"]) {
        expectKeys(building,
                   {{"id", kInteger},
                    {"name", kText},
                    {"category", kText},
                    {"short_name", kText},
                    {"color", kColour},
                    {"font_color", kColour},
                    {"poi_search_group_ids", kIntegers},
                    {"orbena_id", kInteger},
                    {"bounds", kObject},
                    {"geofence", kObject},
                    {"centroid", kObject},
                    {"order", kInteger}},
                   "building");
        EXPECT_EQ(building["bounds"]["type"], "GeometryCollection");
        EXPECT_EQ(building["geofence"]["type"], "MultiPolygon");
        for (const json& level : building["levels"]) {
            expectKeys(level,
                       {{"id", kInteger},
                        {"name", kText},
                        {"default", kFlag},
                        {"orbena_id", kInteger},
                        {"arrdep", kText},
                        {"bbox", kBox}},
                       "level");
            arrdeps.insert(level["arrdep"].get<std::string>());
        }
    }
    EXPECT_EQ(arrdeps, (std::set<std::string>{"A", "D", "B"}));
}

// Checks the shape of each POI and also its references: the level must be one of the airport's and
// each subcategory must exist in the catalogue file.
TEST(SampleAirportAnswers, PoiListHoldsEveryImportedKeyAndKnownPlaces) {
    const SampleAirport& airport = generatedAirport();
    const json answer = readJson(airport.poisFile);
    std::set<std::int64_t> subcategories;
    for (const auto& category : ServerCategory::decodeList(readText(airport.catalogFile)))
        for (const auto& sub : category.subcategories) subcategories.insert(sub.id);
    const auto levels = levelIdsOf(airport);
    std::set<std::string> ids;
    int chains = 0;
    // Maps an airline's name to the set of buildings where it has a POI, so several POIs in one
    // building count once.
    std::map<std::string, std::set<std::int64_t>> airlineBuildings;
    for (const json& feature : answer["features"]) {
        const json& properties = feature["properties"];
        // Matches only a list that is exactly [8]; a POI that has 8 among other subcategories is
        // not counted as an airline.
        if (properties["subcategories"] == json::array({8})) {
            airlineBuildings[properties["attrs"]["pat_nombre"].get<std::string>()].insert(
                properties["building"].get<std::int64_t>());
        }
        expectKeys(properties,
                   {{"id", kText},
                    {"building", kInteger},
                    {"level", kInteger},
                    {"routable", kFlag},
                    {"priority", kInteger},
                    {"subcategories", kIntegers},
                    {"attrs", kObject}},
                   "POI");
        EXPECT_EQ(feature["geometry"]["coordinates"].size(), 2u);
        EXPECT_TRUE(levels.count(properties["level"].get<std::int64_t>()));
        for (const json& sub : properties["subcategories"]) EXPECT_TRUE(subcategories.count(sub.get<std::int64_t>()));
        for (const auto& [key, value] : properties["attrs"].items()) {
            // rfind with start position 0 can match only at the beginning, which makes it a prefix
            // test.
            EXPECT_EQ(key.rfind("pat_", 0), 0u) << key;
            // Holds in both directions: pat_ppoisatts must be an integer, and no other attribute
            // may be one.
            EXPECT_EQ(key == "pat_ppoisatts", value.is_number_integer()) << key;
        }
        // The bool adds 1 for a POI that has this attribute and 0 otherwise.
        chains += properties["attrs"].contains("pat_nombre_marca_0");
        ids.insert(properties["id"].get<std::string>());
    }
    // Counts distinct ids, so a repeated id would lower the number and fail here.
    EXPECT_EQ(ids.size(), 400u);
    EXPECT_GT(chains, 50);
    // Airlines named alike across terminals form chains.
    ASSERT_EQ(airlineBuildings.size(), 2u);
    // The map is sorted by name, so this looks at the alphabetically first airline, which must
    // appear in two different buildings.
    EXPECT_EQ(airlineBuildings.begin()->second.size(), 2u) << airlineBuildings.begin()->first;
}

// Optional keys may be left out or be null, and both cases are treated alike; a POI id that is
// given must be one the generator listed for this airport.
TEST(SampleAirportAnswers, AccessControlsNameTheirPois) {
    const SampleAirport& airport = generatedAirport();
    const json answer = readJson(airport.controlsFile);
    ASSERT_TRUE(answer.is_array());
    const std::set<std::string> pois(airport.poiIds.begin(), airport.poiIds.end());
    for (const json& control : answer) {
        expectKeys(control, {{"id", kText}, {"default_wait_s", kNumber}}, "control");
        // Stands in for a missing key. Being a const json like the member it replaces, it lets the
        // conditionals below bind a reference without copying, and it must outlive those
        // references.
        const json absent = nullptr;
        for (const char* key : {"expires", "idpoi"}) {
            const json& value = control.contains(key) ? control[key] : absent;
            EXPECT_TRUE(value.is_string() || value.is_null()) << key;
        }
        const json& lastWait = control.contains("last_wait_s") ? control["last_wait_s"] : absent;
        EXPECT_TRUE(lastWait.is_number() || lastWait.is_null());
        const json& poi = control.contains("idpoi") ? control["idpoi"] : absent;
        // The null test comes first because get<std::string>() throws on a null value.
        EXPECT_TRUE(poi.is_null() || pois.count(poi.get<std::string>())) << poi;
    }
}

// Compares building, level, POI and fence ids between the two airports, each kind only with its
// own kind; the same number may still serve as, say, a level in one and a fence in the other.
TEST(SampleAirportAnswers, TwoAirportsShareNoIds) {
    const SampleAirport& first = generatedAirport();
    const SampleAirport& second = generatedAirport(true);
    EXPECT_NE(first.icao, second.icao);
    EXPECT_NE(first.kitBuildingId, second.kitBuildingId);
    for (const auto& a : first.buildings)
        for (const auto& b : second.buildings) EXPECT_NE(a.id, b.id);
    for (const auto level : levelIdsOf(first)) EXPECT_FALSE(levelIdsOf(second).count(level));
    const std::set<std::string> pois(first.poiIds.begin(), first.poiIds.end());
    for (const auto& id : second.poiIds) EXPECT_FALSE(pois.count(id)) << id;
    std::set<std::int64_t> fences;
    for (const auto& fence : ServerGeofence::decode(readText(first.geofencingFile)).features) fences.insert(fence.id);
    for (const auto& fence : ServerGeofence::decode(readText(second.geofencingFile)).features)
        EXPECT_FALSE(fences.count(fence.id));
}

// The host's flight dictionaries read as the module reads them, naming the airport's own terminals
// and POIs; the ticket counts button rows at the airport's end of each flight.
TEST(SampleAirportAnswers, FlightsNameTheAirportsTerminalsAndPois) {
    for (const bool second : {false, true}) {
        const SampleAirport& airport = generatedAirport(second);
        // POI ids are text in the POI list but numbers in a flight, so they are converted once
        // here; a flight's POI can then be looked up to find its building.
        std::map<std::int64_t, std::int64_t> buildingOfPoi;
        const json pois = readJson(airport.poisFile);
        for (const json& feature : pois["features"]) {
            buildingOfPoi[std::stoll(feature["properties"]["id"].get<std::string>())] =
                feature["properties"]["building"].get<std::int64_t>();
        }
        // Every value in the file has to be a string, numbers included. When fromDict yields
        // something other than a Flight, the failure is recorded and a default Flight returned, so
        // the caller's checks go on instead of std::get throwing.
        const auto read = [](const std::string& file) {
            const json dictionary = readJson(file);
            EXPECT_TRUE(std::all_of(dictionary.begin(), dictionary.end(), [](const json& v) { return v.is_string(); }));
            auto flight = Flight::fromDict(*platform::Value::fromJson(dictionary).asDictionary());
            EXPECT_TRUE(std::holds_alternative<Flight>(flight)) << file;
            return std::holds_alternative<Flight>(flight) ? std::get<Flight>(flight) : Flight{};
        };
        // Index 0 is the terminal the departure uses and index 1 the one the arrival uses.
        const auto terminal = [&](std::size_t index) { return airport.buildings.at(index).id; };

        const Flight departure = read(airport.departureFlightFile);
        EXPECT_EQ(departure.icaoOrigin, airport.icao);
        EXPECT_EQ(departure.terminalOrigin, airport.buildings.at(0).shortName);
        EXPECT_EQ(departure.checkingString(), "12-20");
        // Stops the test before the optional POIs are dereferenced below.
        ASSERT_TRUE(departure.checkPoi && departure.gatePoi && departure.gateName && departure.exitProgamDate);
        // The flight names its terminal by short name and its POIs by id; both have to lead to the
        // same building.
        EXPECT_EQ(buildingOfPoi.at(*departure.checkPoi), terminal(0));
        EXPECT_EQ(buildingOfPoi.at(*departure.gatePoi), terminal(0));
        // Two rows of 105 on top of the 448 that the bare flight below has, 658 in total.
        EXPECT_EQ(departure.ticketHeight(airport.icao), 448 + 105 + 105);

        const Flight arrival = read(airport.arrivalFlightFile);
        EXPECT_EQ(arrival.icaoDestination, airport.icao);
        EXPECT_EQ(arrival.terminalDestination, airport.buildings.at(1).shortName);
        ASSERT_TRUE(arrival.baggagePoi && arrival.hallDestinationName && arrival.carrouselsName);
        EXPECT_EQ(buildingOfPoi.at(*arrival.baggagePoi), terminal(1));
        // One row here: 448 + 105 = 553.
        EXPECT_EQ(arrival.ticketHeight(airport.icao), 448 + 105);

        // The airport is this flight's destination, yet without the optional keys no row is added
        // and the height stays at 448.
        const Flight bare = read(airport.bareFlightFile);
        EXPECT_EQ(readJson(airport.bareFlightFile).size(), 9u) << "the mandatory keys only";
        EXPECT_EQ(bare.icaoDestination, airport.icao);
        EXPECT_EQ(bare.ticketHeight(airport.icao), 448);
    }
}
