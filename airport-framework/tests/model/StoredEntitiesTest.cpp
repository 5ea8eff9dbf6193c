// The stored entities' model, relationships and helpers.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/InfoComplexOfBuildings.h"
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

namespace palvexa {
namespace {

using platform::key;

static_assert(InfoComplexOfBuildings<_Airport>);
static_assert(InfoBuilding<_Building>);
static_assert(InfoLevel<_Level>);

class StoredEntities : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    // Runs the block in the import context, where the entities are made.
    void inImport(const std::function<void()>& block) { importContext->performAndWait(block); }
};

TEST_F(StoredEntities, NineEntitiesEachMadeOfItsOwnClass) {
    const std::vector<std::string> names{"_Airport", "_Building",   "_Level",       "_Coordinate", "_Poi",
                                         "_Plc",     "_AiCategory", "_Subcategory", "_CDGeofence"};
    ASSERT_EQ(storedEntitiesModel()->entities().size(), names.size());
    inImport([&] {
        // Each class checks its properties against the model when made.
        EXPECT_NE(_Airport::insertInto(*importContext), nullptr);
        EXPECT_NE(_Building::insertInto(*importContext), nullptr);
        EXPECT_NE(_Level::insertInto(*importContext), nullptr);
        EXPECT_NE(_Coordinate::insertInto(*importContext), nullptr);
        EXPECT_NE(_Poi::insertInto(*importContext), nullptr);
        EXPECT_NE(_Plc::insertInto(*importContext), nullptr);
        EXPECT_NE(_AiCategory::insertInto(*importContext), nullptr);
        EXPECT_NE(_Subcategory::insertInto(*importContext), nullptr);
        EXPECT_NE(_CDGeofence::insertInto(*importContext), nullptr);
        for (const auto& name : names)
            EXPECT_EQ(importContext->fetch(platform::FetchRequest<>{name, {}, {}})->size(), 1u) << name;
        ASSERT_TRUE(importContext->save());
    });
}

TEST_F(StoredEntities, NeverWrittenNumbersAndFlagsReadZeroAndFalse) {
    inImport([&] {
        auto poi = _Poi::insertInto(*importContext);
        EXPECT_EQ(poi->subcategori_1(), 0) << "a POI never given a second subcategory";
        EXPECT_FALSE(poi->routable());
        EXPECT_EQ(poi->pat_nombre(), std::nullopt);
        auto building = _Building::insertInto(*importContext);
        EXPECT_TRUE(building->levels().empty());
        EXPECT_EQ(building->centroid(), nullptr);
    });
}

TEST_F(StoredEntities, ALevelAddedToABuildingKnowsItsBuildingAtOnce) {
    inImport([&] {
        auto building = _Building::insertInto(*importContext);
        auto level = _Level::insertInto(*importContext);
        building->addLevelsObject(level);
        ASSERT_EQ(level->building(), building);
        level->idLevel = 7;
        level->isDefault = true;
        if (level->isDefault()) level->building()->defaultLevel = level->idLevel();
        EXPECT_EQ(building->defaultLevel(), 7);
    });
}

TEST_F(StoredEntities, ASubcategoryHoldsPoisOfSeveralAirports) {
    inImport([&] {
        testing::insertFixtureAirports(*importContext);
        const auto cafes = importContext->fetch(_Subcategory::fetchRequest())->at(0);
        std::vector<std::string> airports;
        for (const auto& poi : cafes->pois()) airports.push_back(*poi->icao());
        std::sort(airports.begin(), airports.end());
        airports.erase(std::unique(airports.begin(), airports.end()), airports.end());
        EXPECT_EQ(airports, (std::vector<std::string>{"QABC", "QXYZ"}));
    });
}

TEST_F(StoredEntities, DeletingAnAirportTakesItsBuildingsLevelsAndCoordinates) {
    inImport([&] {
        testing::insertFixtureAirports(*importContext);
        auto request = _Airport::fetchRequest();
        request.predicate = key("icao") == "QXYZ";
        importContext->deleteObject(importContext->fetch(request)->at(0));
        ASSERT_TRUE(importContext->save());
        EXPECT_EQ(importContext->fetch(_Building::fetchRequest())->size(), 1u);
        EXPECT_EQ(importContext->fetch(_Level::fetchRequest())->size(), 1u);
        // QABC keeps its two corners and its terminal's centroid.
        EXPECT_EQ(importContext->fetch(_Coordinate::fetchRequest())->size(), 3u);
        EXPECT_EQ(importContext->fetch(_Poi::fetchRequest())->size(), 8u) << "POIs name their airport by code only";
    });
}

TEST_F(StoredEntities, LookupsOfBuildingsAndLevelsById) {
    inImport([&] {
        testing::insertFixtureAirports(*importContext);
        auto request = _Airport::fetchRequest();
        request.predicate = key("icao") == "QXYZ";
        const auto qxyz = importContext->fetch(request)->at(0);
        EXPECT_EQ(*qxyz->buildingFrom(11)->name(), "Parking P1");
        EXPECT_EQ(qxyz->buildingFrom(20), nullptr) << "a building of another airport";
        EXPECT_EQ(_Airport::insertInto(*importContext)->buildingFrom(11), nullptr) << "an airport never imported";
        const auto terminal = qxyz->buildingFrom(10);
        EXPECT_EQ(*terminal->levelFrom(101)->name(), "1");
        EXPECT_EQ(terminal->levelFrom(110), nullptr) << "a level of another building";
    });
}

TEST_F(StoredEntities, AssociatedBuildingsReadTheSearchGroup) {
    struct Case {
        std::optional<std::string> searchGroup;
        std::vector<std::int64_t> ids;
    };
    inImport([&] {
        auto building = _Building::insertInto(*importContext);
        for (const auto& [group, ids] : std::vector<Case>{{"3||x|7", {3, 7}},
                                                          {std::nullopt, {}},
                                                          {"", {}},
                                                          {"+4|-2|5|5| 6|99999999999999999999", {4, -2, 5, 5}}}) {
            building->searchGroup = group;
            EXPECT_EQ(building->associatedBuilding(), ids) << group.value_or("<absent>");
        }
    });
}

TEST_F(StoredEntities, OrderingsOfBuildingsLevelsAndPois) {
    inImport([&] {
        std::vector<std::shared_ptr<_Building>> buildings;
        for (const std::int64_t order : {2, 0, 1}) {
            buildings.push_back(_Building::insertInto(*importContext));
            buildings.back()->order = order;
        }
        std::sort(buildings.begin(), buildings.end(), [](const auto& a, const auto& b) { return *a < *b; });
        EXPECT_EQ(buildings[0]->order(), 0);
        EXPECT_EQ(buildings[2]->order(), 2);

        std::vector<std::shared_ptr<_Level>> levels;
        for (const std::int64_t id : {2, -1, 0}) {
            levels.push_back(_Level::insertInto(*importContext));
            levels.back()->idLevel = id;
        }
        std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return *a < *b; });
        EXPECT_EQ(levels[0]->idLevel(), -1);
        EXPECT_EQ(levels[2]->idLevel(), 2);
        EXPECT_TRUE(*levels[0] <= *levels[1] && *levels[2] >= *levels[1] && *levels[2] > *levels[1]);
        EXPECT_TRUE(*levels[0] == *levels[0]);
        EXPECT_FALSE(*levels[0] == *levels[1]);

        const auto poi = [&](std::int64_t building, std::int64_t level, std::optional<std::string> name) {
            auto made = _Poi::insertInto(*importContext);
            made->building = building;
            made->level = level;
            made->pat_nombre = name;
            return made;
        };
        EXPECT_LT(*poi(1, 9, "Zeta"), *poi(2, 0, "Alfa")) << "building first";
        EXPECT_LT(*poi(1, 0, "Zeta"), *poi(1, 1, "Alfa")) << "then level";
        EXPECT_LT(*poi(1, 0, "Zeta"), *poi(1, 0, "alfa")) << "then name, upper case before lower case";
        const auto first = poi(1, 0, "Café");
        const auto decomposed = poi(1, 0, "Cafe\xCC\x81");
        EXPECT_FALSE(*first < *decomposed) << "canonically equal names";
        EXPECT_FALSE(*decomposed < *first);
        EXPECT_TRUE(*first <= *decomposed && *first >= *decomposed);
        EXPECT_FALSE(*first == *decomposed) << "equality is identity";
        EXPECT_LT(*poi(1, 0, std::nullopt), *poi(1, 0, "A")) << "no name before a name";
        EXPECT_FALSE(*poi(1, 0, std::nullopt) < *poi(1, 0, std::nullopt));
    });
}

}  // namespace
}  // namespace palvexa
