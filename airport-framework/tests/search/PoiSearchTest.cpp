// The search's queries over the fixture airports QXYZ and QABC: words in any order, folded, with
// the store's wildcards and quotes as plain characters; rows grouped; chips of the open airport
// only; a category's POIs in outlined buildings.
#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/_AiCategory.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ViewControllers/SearchViewControllers/Model/PoiSearch.h"
#include "platform/store/FetchRequest.h"

namespace palvexa {
namespace {

using Ids = std::vector<std::vector<std::string>>;

class PoiSearchTest : public ::testing::Test {
protected:
    testing::StoredAirportsStore store;

    void SetUp() override {
        testing::insertFixtureAirports(*store.view);
        ASSERT_TRUE(store.view->save());
    }

    // The rows of a text search as the POIs' text ids.
    Ids rows(const std::string& icao, const std::string& text) {
        const auto pois = searchPois(*store.view, icao, text);
        EXPECT_TRUE(pois.has_value());
        return idsOf(groupedPois(pois.value_or(std::vector<std::shared_ptr<_Poi>>{})));
    }
    static Ids idsOf(const PoiGroups& groups) {
        Ids ids;
        for (const auto& group : groups) {
            ids.emplace_back();
            for (const auto& poi : group) ids.back().push_back(poi->idPoiText().value_or("?"));
        }
        return ids;
    }
    std::vector<std::string> chips(const std::string& icao, const std::string& text) {
        std::vector<std::string> names;
        const auto found = searchSubcategories(*store.view, icao, text);
        EXPECT_TRUE(found.has_value());
        for (const auto& subcategory : found.value_or(std::vector<std::shared_ptr<_Subcategory>>{}))
            names.push_back(subcategory->name().value_or("?"));
        return names;
    }
    std::shared_ptr<_AiCategory> category(std::int64_t id) {
        platform::FetchRequest<_AiCategory> request{_AiCategory::entityName, platform::key("idCat") == id, {}};
        return store.view->fetch(request)->at(0);
    }
};

TEST_F(PoiSearchTest, AWordFindsNamesAndSubcategoriesOfTheOpenAirportInGroupedRows) {
    // Café Central (1 and its namesake 4) on level 100, then level 101 by name; "Cafeterías" brings
    // in "100% Natural"; QABC's "Café del Sur" stays out.
    EXPECT_EQ(rows("QXYZ", "cafe"), (Ids{{"1", "4"}, {"5"}, {"2"}}));
    EXPECT_EQ(rows("QXYZ", "CAFÉ"), rows("QXYZ", "cafe"));
    EXPECT_EQ(rows("QABC", "cafe"), (Ids{{"7"}}));
    EXPECT_EQ(rows("", "cafe"), Ids{}) << "no airport open: only POIs without a code would match";
}

TEST_F(PoiSearchTest, EveryWordMustMatchInAnyOrder) {
    const struct {
        const char* text;
        Ids expected;
    } cases[] = {
        {"cafe central", {{"1", "4"}}},
        {"central cafe", {{"1", "4"}}},
        {"cafe  central", {{"1", "4"}}},  // the empty word between two blanks adds nothing
        {"central ", {{"1", "4"}}},       // nor does a trailing one
        {" central", {}},                 // a leading blank is an empty first word, which matches nothing
        {"   ", {}},
        {"luna tiendas", {{"A12"}}},  // a name word and a subcategory word
        {"luna cafeterias", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rows("QXYZ", c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(PoiSearchTest, WildcardsAndQuotesAreSearchedAsPlainCharacters) {
    EXPECT_EQ(rows("QXYZ", "100%"), (Ids{{"5"}}));
    EXPECT_EQ(rows("QXYZ", "%"), (Ids{{"5"}}));
    EXPECT_EQ(rows("QXYZ", "_"), Ids{});
    EXPECT_EQ(rows("QXYZ", "caf_"), Ids{});
    EXPECT_EQ(rows("QXYZ", "'"), Ids{});
    EXPECT_EQ(rows("QXYZ", "' OR 1=1 --"), Ids{});
    EXPECT_EQ(rows("QXYZ", "\""), Ids{});
}

TEST_F(PoiSearchTest, ChipsComeOnlyFromTheOpenAirport) {
    EXPECT_EQ(chips("QXYZ", "cafeter"), (std::vector<std::string>{"Cafeterías"}));
    EXPECT_EQ(chips("QXYZ", "luna"), (std::vector<std::string>{"Tiendas"})) << "through a POI's name";
    // "Café del Sur" is a POI of QABC only: its subcategory is no chip in QXYZ.
    EXPECT_EQ(chips("QXYZ", "sur"), std::vector<std::string>{});
    EXPECT_EQ(chips("QABC", "sur"), (std::vector<std::string>{"Cafeterías"}));
    EXPECT_EQ(chips("QABC", "tiendas"), std::vector<std::string>{}) << "QABC has no shop";
    EXPECT_EQ(chips("QXYZ", "cafe"), (std::vector<std::string>{"Cafeterías"})) << "each chip once";
}

TEST_F(PoiSearchTest, ACategoryListsItsPoisInOutlinedBuildingsOfTheAirport) {
    const std::map<std::int64_t, int> terminalOnly{{10, 0}};
    const auto restaurants = categoryPois(*category(1), "QXYZ", terminalOnly);
    ASSERT_EQ(restaurants.chips.size(), 1u);
    EXPECT_EQ(restaurants.chips[0]->idSubcat(), 8);
    EXPECT_EQ(idsOf(groupedPois(restaurants.pois)), (Ids{{"1", "4"}, {"5"}, {"2"}}));

    const auto shops = categoryPois(*category(2), "QXYZ", terminalOnly);
    EXPECT_EQ(idsOf(groupedPois(shops.pois)), (Ids{{"3"}, {"A12"}})) << "the car park's POI is not outlined";
    EXPECT_EQ(categoryPois(*category(2), "QABC", std::map<std::int64_t, int>{{20, 0}}).chips.size(), 0u);
    EXPECT_TRUE(categoryPois(*category(3), "QXYZ", terminalOnly).pois.empty());
}

}  // namespace
}  // namespace palvexa
