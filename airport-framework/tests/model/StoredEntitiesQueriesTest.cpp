// The lookups, filters and sorts the stored entities must answer, on the fixture airports.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_CDGeofence.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "platform/store/FetchedResultsController.h"

namespace palvexa {
namespace {

using platform::anyKey;
using platform::key;
using platform::Predicate;
using platform::SortDescriptor;
using platform::Value;

class StoredEntityQueries : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    StoredEntityQueries() {
        // Imports write in the import context; screens read the view context.
        importContext->performAndWait([&] { testing::insertFixtureAirports(*importContext); });
        executor.runUntilIdle();
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> fetch(std::optional<Predicate> predicate, std::vector<SortDescriptor> sort = {}) {
        auto request = T::fetchRequest();
        request.predicate = std::move(predicate);
        request.sortDescriptors = std::move(sort);
        platform::Error error;
        std::optional<std::vector<std::shared_ptr<T>>> found;
        view->performAndWait([&] { found = view->fetch(request, &error); });
        EXPECT_TRUE(found) << error.localizedDescription();
        return found.value_or(std::vector<std::shared_ptr<T>>{});
    }

    std::vector<std::string> poiIds(std::optional<Predicate> predicate,
                                    std::vector<SortDescriptor> sort = {{"idPoiText"}}) {
        std::vector<std::string> ids;
        for (const auto& poi : fetch<_Poi>(std::move(predicate), std::move(sort))) ids.push_back(*poi->idPoiText());
        return ids;
    }

    // The search screen's predicate for one word.
    static Predicate searchPoi(const std::string& icao, const std::string& text) {
        return key("icao") == icao && (key("pat_nombre").containsIgnoringCaseAndDiacritics(text) ||
                                       anyKey("subcategories.name").containsIgnoringCaseAndDiacritics(text));
    }

    std::shared_ptr<_Airport> airport(const std::string& icao) { return fetch<_Airport>(key("icao") == icao).at(0); }
};

using Ids = std::vector<std::string>;

TEST_F(StoredEntityQueries, AirportsByCodeAndByListOfCodes) {
    EXPECT_EQ(*airport("QXYZ")->iata(), "XYZ");
    EXPECT_TRUE(fetch<_Airport>(key("icao") == "QNONE").empty());
    const Value::Array keep{Value("QABC"), Value("QNONE")};
    EXPECT_EQ(fetch<_Airport>(key("icao").in(keep)).size(), 1u);
    const auto dropped = fetch<_Airport>(!key("icao").in(keep));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(*dropped[0]->icao(), "QXYZ");
}

TEST_F(StoredEntityQueries, BuildingsAndLevelsByKitIdNeverMatchABuildingWithoutKitBuilding) {
    const auto qxyz = airport("QXYZ");
    const auto matching = [&](const Predicate& predicate) {
        std::vector<std::string> names;
        view->performAndWait([&] {
            for (const auto& building : qxyz->buildings()) {
                if (predicate.evaluate(*building)) names.push_back(*building->shortName());
            }
        });
        return names;
    };
    EXPECT_EQ(matching(key("idBuilding") == 11), Ids{"P1"});
    EXPECT_EQ(matching(key("orbenaID") == 501), Ids{"T1"});
    EXPECT_EQ(matching(key("orbenaID") == -1), Ids{"P1"}) << "the car park has no kit building";
    EXPECT_EQ(matching(key("orbenaID") == -1 && key("orbenaID") != -1), Ids{});
    EXPECT_EQ(matching(key("orbenaID") == 501 && key("orbenaID") != -1), Ids{"T1"});
    view->performAndWait([&] {
        const auto terminal = qxyz->buildingFrom(10);
        const auto levels = terminal->levels();
        const auto floor2 = std::find_if(levels.begin(), levels.end(),
                                         [](const auto& level) { return (key("orbenaID") == 2).evaluate(*level); });
        ASSERT_NE(floor2, levels.end());
        EXPECT_EQ((*floor2)->idLevel(), 101);
    });

    // The flight ticket's terminal lookup goes through the building's airport.
    const auto terminals = fetch<_Building>(key("airport.icao") == "QABC" && key("shortName") == "T2");
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(*terminals[0]->category(), "TERMINAL");
    EXPECT_EQ(fetch<_Building>(key("category") == "TERMINAL", {{"order"}}).size(), 2u);
}

TEST_F(StoredEntityQueries, PoisByIdTextIdListFloorStampAndSiblings) {
    EXPECT_EQ(poiIds(key("idPoi") == 3), Ids{"3"});
    EXPECT_EQ(poiIds(key("idPoiText") == "A12"), Ids{"A12"});
    EXPECT_EQ(poiIds(key("idPoi") == 0), Ids{"A12"}) << "a text id with a letter is idPoi 0";
    EXPECT_EQ(poiIds(key("idPoiText").in({Value("7"), Value("A12"), Value("99")})), (Ids{"7", "A12"}));
    EXPECT_EQ(poiIds(key("building") == 10 && key("level") == 100), (Ids{"1", "3", "4", "A12"}));
    EXPECT_EQ(poiIds(key("building") == 10 && key("level") == 100 && key("lastUpdate") >= 1000.0),
              (Ids{"1", "4", "A12"}));
    EXPECT_EQ(poiIds(key("lastUpdate") < 1000.0 && key("icao") == "QXYZ"), Ids{"3"});
    EXPECT_EQ(poiIds(key("idPoi") != 1 && key("icao") == "QABC"), Ids{"7"});
    // Namesakes: same floor, name and first subcategory, another id.
    EXPECT_EQ(poiIds(key("building") == 10 && key("level") == 100 && key("pat_nombre") == "Café Central" &&
                     key("subcategori_0") == 8 && key("idPoi") != 1),
              Ids{"4"});
    // Brand lists: an airport's POIs filed under one subcategory.
    EXPECT_EQ(poiIds(key("icao") == "QXYZ" && anyKey("subcategories.idSubcat") == 9), (Ids{"3", "6", "A12"}));
}

TEST_F(StoredEntityQueries, SearchFoldsCaseAndAccentsAndStaysInTheAirport) {
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "cafe")), (Ids{"1", "2", "4", "5"})) << "5 through its subcategory Cafeterías";
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "CAFÉ CENTRAL")), (Ids{"1", "4"}));
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "zapateria")), Ids{"A12"});
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "tiendas")), (Ids{"3", "6", "A12"}));
    EXPECT_EQ(poiIds(searchPoi("QABC", "café")), Ids{"7"});
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "100%")), Ids{"5"});
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "_")), Ids{});
    // Two words: each must match the name or a subcategory.
    EXPECT_EQ(poiIds(searchPoi("QXYZ", "central") && searchPoi("QXYZ", "cafeterias")), (Ids{"1", "4"}));

    const auto sorted = fetch<_Poi>(searchPoi("QXYZ", "a"), {{"building"}, {"level"}, {"pat_nombre"}});
    Ids order;
    for (const auto& poi : sorted) order.push_back(*poi->pat_nombre());
    EXPECT_EQ(order, (Ids{"Café Central", "Café Central", "Farmacia", "Zapatería Luna", "100% Natural", "CAFE EXPRESS",
                          "Lavado de coches"}));

    // Subcategories found by name in the airport, or by the name of any of their POIs.
    const auto subcategories = fetch<_Subcategory>(
        (key("name").containsIgnoringCaseAndDiacritics("cafeter") && anyKey("pois.icao") == "QABC") ||
            anyKey("pois.pat_nombre").containsIgnoringCaseAndDiacritics("lavado"),
        {{"name"}});
    ASSERT_EQ(subcategories.size(), 2u);
    EXPECT_EQ(*subcategories[0]->name(), "Cafeterías");
    EXPECT_EQ(*subcategories[1]->name(), "Tiendas");
}

TEST_F(StoredEntityQueries, ElementPointsCategoriesSubcategoriesAndGeofences) {
    EXPECT_EQ(fetch<_Plc>(key("idPlcS") == "OITQXYZT1A").size(), 1u);
    EXPECT_EQ(fetch<_Plc>(key("idPlc") == 30).size(), 1u);
    EXPECT_EQ(fetch<_Plc>(key("idPlcS") == "12" || key("idPlc") == 12).size(), 1u);

    EXPECT_EQ(*fetch<_AiCategory>(key("idCat") == 2).at(0)->name(), "Compras");
    const auto featured = fetch<_AiCategory>(key("featured") == true, {{"featuredOrder"}});
    ASSERT_EQ(featured.size(), 2u);
    EXPECT_EQ(*featured[0]->name(), "Compras");
    EXPECT_EQ(fetch<_AiCategory>(key("lastUpdate") < 1000.0).size(), 0u);
    const auto byName = fetch<_AiCategory>({}, {{"name"}});
    EXPECT_EQ(*byName.at(0)->name(), "Compras");

    EXPECT_EQ(*fetch<_Subcategory>(key("idSubcat") == 8).at(0)->name(), "Cafeterías");
    EXPECT_EQ(fetch<_CDGeofence>(key("icao") == "QXYZ").size(), 1u);
    const auto geofence = fetch<_CDGeofence>(key("idGeo") == 2 && key("name") == "Bienvenida");
    ASSERT_EQ(geofence.size(), 1u);
    EXPECT_EQ(*geofence[0]->icao(), "QABC");
}

TEST_F(StoredEntityQueries, AChainListGroupsAnAirportsPoisOfOneSubcategoryByName) {
    auto request = _Poi::fetchRequest();
    request.predicate = key("icao") == "QXYZ" && anyKey("subcategories.idSubcat") == 8;
    request.sortDescriptors = {{"pat_nombre"}, {"idPoi"}};
    platform::FetchedResultsController<_Poi> chains(request, view, "pat_nombre");
    view->performAndWait([&] { ASSERT_TRUE(chains.performFetch()); });
    ASSERT_EQ(chains.sections().size(), 3u);
    EXPECT_EQ(chains.sections()[2].name, "Café Central");
    ASSERT_EQ(chains.sections()[2].objects.size(), 2u);
    EXPECT_EQ(chains.sections()[2].objects[0]->idPoi(), 1);
}

}  // namespace
}  // namespace palvexa
