// POI, element-point, category and geofence records into their rows.
#include <algorithm>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "FixtureAirports.h"
#include "Model/_AiCategory.h"
#include "Model/_CDGeofence.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// A single braced number such as {12} becomes a list of one. Without attrs the key is left out,
// which the import treats differently from attrs that hold nulls. The id is a text here, and the
// position is longitude first.
Json feature(Json subcategories, Json attrs = nullptr) {
    Json properties{{"id", "7"},        {"building", 1}, {"level", 101},
                    {"routable", true}, {"priority", 4}, {"subcategories", std::move(subcategories)}};
    if (!attrs.is_null()) properties["attrs"] = std::move(attrs);
    return {{"geometry", {{"type", "Point"}, {"coordinates", {2.07, 41.29}}}}, {"properties", std::move(properties)}};
}

// Every test starts from one POI with id 7 and three stored subcategories, 12, 15 and 20, each
// under a category of its own. The records name those ids, so the import has rows to link. All
// reads and writes of rows go through inImport().
class RecordImport : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    std::shared_ptr<_Poi> poi;

    void SetUp() override {
        Console::setSink([](const std::string&) {});
        inImport([&] {
            for (const std::int64_t id : {12, 15, 20}) {
                auto category = _AiCategory::insertInto(*importContext);
                auto subcategory = _Subcategory::insertInto(*importContext);
                subcategory->idSubcat = id;
                category->addSubcategoriesObject(subcategory);
            }
            poi = _Poi::insertInto(*importContext);
            poi->idPoi = 7;
        });
    }
    void TearDown() override { Console::setSink(nullptr); }
    void inImport(const std::function<void()>& block) { importContext->performAndWait(block); }

    // The ids are sorted so that a comparison does not depend on the order in which the relation
    // gives its members.
    std::vector<std::int64_t> linked() {
        std::vector<std::int64_t> ids;
        for (const auto& subcategory : poi->subcategories()) ids.push_back(subcategory->idSubcat());
        std::ranges::sort(ids);
        return ids;
    }
};

TEST_F(RecordImport, SubcategoriesAndTheirLinksAreReplacedByEachImport) {
    inImport([&] {
        // Three ids are sent but only the first two are kept, both in the columns and as links.
        // Subcategory 20 has a row, so it is the limit that leaves it out and not a missing
        // target.
        poi->saveOrUpdateFromService(feature({12, 15, 20}));
        EXPECT_DOUBLE_EQ(poi->lon(), 2.07);
        EXPECT_DOUBLE_EQ(poi->lat(), 41.29);
        EXPECT_EQ(poi->subcategori_0(), 12);
        EXPECT_EQ(poi->subcategori_1(), 15);
        EXPECT_EQ(linked(), (std::vector<std::int64_t>{12, 15}));

        poi->saveOrUpdateFromService(feature({20}));
        EXPECT_EQ(poi->subcategori_0(), 20);
        // Zero stands for no subcategory. The links shrink with the columns, so 12 and 15 are both
        // gone.
        EXPECT_EQ(poi->subcategori_1(), 0) << "a list of one drops the old second subcategory";
        EXPECT_EQ(linked(), (std::vector<std::int64_t>{20}));
    });
}

TEST_F(RecordImport, AttrsWriteOnlyDetailAttributesOfTheirOwnType) {
    inImport([&] {
        // Set before the import and absent from its attrs, so it has to survive.
        poi->pat_email = "info@example.com";
        // The keys cover each case: details of the right type, columns that exist but are no
        // details, a number for a text column, and a name that matches no column.
        poi->saveOrUpdateFromService(feature({12}, {{"pat_url", ""},
                                                    {"pat_nombre", "Café"},
                                                    {"pat_ppoisatts", 3},
                                                    {"idPoi", 99},
                                                    {"icao", "EVIL"},
                                                    {"lastUpdate", 1e12},
                                                    {"pat_telefono_0", 5},
                                                    {"pat_ppoisatts_x", "y"}}));
        EXPECT_EQ(poi->pat_nombre(), "Café");
        EXPECT_EQ(poi->pat_ppoisatts(), 3);
        EXPECT_EQ(poi->idPoi(), 7) << "ids are not details";
        EXPECT_EQ(poi->icao(), std::nullopt);
        // Still the value of a fresh row; 1e12 from the attrs was ignored.
        EXPECT_EQ(poi->lastUpdate(), 0);
        EXPECT_EQ(poi->pat_telefono_0(), std::nullopt) << "a number is no text";
        EXPECT_TRUE(poi->hasMoreInfo()) << "an earlier e-mail still counts";

        // An explicit null clears a detail, while a value of the wrong type leaves the old one.
        // With the e-mail gone and the web address empty, nothing is left that counts as more
        // information; the name and the rating number do not.
        poi->saveOrUpdateFromService(feature({12}, {{"pat_email", nullptr}, {"pat_ppoisatts", "3"}}));
        EXPECT_EQ(poi->pat_email(), std::nullopt);
        EXPECT_EQ(poi->pat_ppoisatts(), 3) << "a text is no number";
        EXPECT_FALSE(poi->hasMoreInfo());
        // Written straight to the column, so the flag could turn true only if the next import
        // worked it out again.
        poi->pat_url = "https://example.com";
        poi->saveOrUpdateFromService(feature({12}));
        EXPECT_FALSE(poi->hasMoreInfo()) << "without attrs nothing is worked out again";
    });
}

// The import reads its keys in a fixed order and stops at the first one missing. Building and
// level come before "routable" and are written; priority and subcategories come after it and keep
// the zeros of a fresh row, though the record has 4 and 12. Reordering the reads would change what
// a broken record leaves behind.
TEST_F(RecordImport, AMissingKeyKeepsWhatWasWrittenBeforeIt) {
    inImport([&] {
        auto json = feature({12});
        json["properties"].erase("routable");
        json["properties"]["building"] = 4;
        poi->saveOrUpdateFromService(json);
        EXPECT_EQ(poi->building(), 4);
        EXPECT_EQ(poi->level(), 101);
        EXPECT_EQ(poi->priority(), 0);
        EXPECT_EQ(poi->subcategori_0(), 0);
    });
}

TEST_F(RecordImport, SiblingsShareFloorNameAndFirstSubcategory) {
    inImport([&] {
        poi->saveOrUpdateFromService(feature({12}));
        // All three candidates share building 1 and level 101 with the POI, so only name and
        // subcategory can tell them apart.
        auto make = [&](std::int64_t id, std::optional<std::string> name, std::int64_t subcategory) {
            auto other = _Poi::insertInto(*importContext);
            other->idPoi = id;
            other->building = 1;
            other->level = 101;
            other->pat_nombre = name;
            other->subcategori_0 = subcategory;
        };
        make(8, "", 12);
        make(9, std::nullopt, 12);
        make(10, "", 15);
        const auto siblings = poi->fetchMyBrothers();
        // The POI has no name, because its record had no attrs. Candidate 8 has an empty name and
        // matches, 9 has none and does not, and 10 falls out through its subcategory, 15.
        ASSERT_EQ(siblings.size(), 1u) << "an unnamed POI matches the empty name only";
        EXPECT_EQ(siblings[0]->idPoi(), 8);
    });
}

TEST_F(RecordImport, ElementPointsCategoriesAndGeofences) {
    inImport([&] {
        auto point = _Plc::insertInto(*importContext);
        point->saveOrUpdateFromService({{-2.9, 43.3}, "OITQXYZT2A", 5, 2, 201, {-4}, "point"});
        // The record holds no 200; the priority does not come from the server.
        EXPECT_EQ(point->priority(), 200);
        EXPECT_EQ(point->subCat(), -4);
        // The subcategory picks the picture and the suffix is appended: -4 gives "pp_43", while 0,
        // used when the list is empty, gives "ascensor".
        EXPECT_EQ(point->imageName("-mk"), "pp_43-mk");
        // Empty lists for position and subcategories reset the columns to 0. The values of the
        // earlier record, -2.9 and -4, must not linger.
        point->saveOrUpdateFromService({{}, "x", 5, 2, 201, {}, "point"});
        EXPECT_EQ(point->subCat(), 0);
        EXPECT_EQ(point->lon(), 0);
        EXPECT_EQ(point->imageName("-selmk"), "ascensor-selmk");

        auto category = _AiCategory::insertInto(*importContext);
        // Not part of the record, so both imports have to leave it alone.
        category->featuredOrder = 4;
        category->saveOrUpdateFromService({"Food", true, std::nullopt, 3, {{"Cafés", 31}, {"Bars", 32}}});
        // Subcategory 31 is found again by its id and not added under its new name, or the count
        // would be three. 32 is no longer listed but keeps its row, unlike the links of a POI,
        // which each import replaces.
        category->saveOrUpdateFromService({"Food", true, std::nullopt, 3, {{"Coffee", 31}}});
        EXPECT_EQ(category->featuredOrder(), 4);
        EXPECT_EQ(category->subcategories().size(), 2u) << "an unlisted subcategory stays";

        auto fence = _CDGeofence::insertInto(*importContext);
        // What the device remembers about showing the fence. The update writes the server's values
        // around it.
        fence->noShowAgain = true;
        fence->lastShow = "2026-01-01";
        ServerGeofence::GeofenceFromServer record;
        record.id = 5;
        record.frequency = "always";
        record.startDate = std::nullopt;
        // An absent date in the record clears the stored one instead of keeping it.
        fence->startDate = "old";
        fence->saveOrUpdateFrom("QXYZ", record);
        EXPECT_EQ(fence->idGeo(), 5);
        EXPECT_EQ(fence->icao(), "QXYZ");
        EXPECT_EQ(fence->frecuency(), "always");
        EXPECT_EQ(fence->startDate(), std::nullopt);
        EXPECT_TRUE(fence->noShowAgain());
        EXPECT_EQ(fence->lastShow(), "2026-01-01");
    });
}

}  // namespace
}  // namespace palvexa
