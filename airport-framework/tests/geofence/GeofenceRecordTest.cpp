// Geofence records built from stored rows, their server texts and the filter by accepted kinds.
#include <gtest/gtest.h>

#include "Common/UserNotificationKind.h"
#include "FixtureAirports.h"
#include "GeofenceRows.h"
#include "Model/Geofence/Geofence.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {
namespace {

using Category = Geofence::Category;
using Frecuency = Geofence::Frecuency;

// A closed unit square. MultiPolygon nests polygons, rings and points, and the ring ends on its
// first point as GeoJSON requires.
const std::string kSquare = R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,1],[0,0]]]]})";

TEST(GeofenceTexts, ServerTextsMatchExactlyAndAnythingElseIsTheLastCase) {
    const std::vector<std::pair<std::string, Category>> categories{
        {"operational", Category::operational},
        {"commercial", Category::commercial},
        {"commercial-parking", Category::commercialParking},
        {"commercial-VIPservice", Category::commercialVIPservice},
        {"commercial-market", Category::commercialMarket},
        {"Operational", Category::thirdParties},
        {"commercial_parking", Category::thirdParties},
        {"", Category::thirdParties},
    };
    // Matching respects case and punctuation, so a capital O or an underscore in place of the
    // hyphen is enough to fall through to thirdParties.
    for (const auto& [text, category] : categories) EXPECT_EQ(Geofence::categoryFromServer(text), category) << text;

    // The accepted spellings are not uniform: two are camel case and one is hyphenated. The
    // camel-case "onlyOncePerVisit" is therefore unknown and gets onlyOnceGlobal.
    const std::vector<std::pair<std::string, Frecuency>> rules{
        {"always", Frecuency::always},
        {"oncePerCategoryAndVisit", Frecuency::oncePerCategoryAndVisit},
        {"only-once-per-visit", Frecuency::onlyOncePerVisit},
        {"onlyOncePerVisit", Frecuency::onlyOnceGlobal},
        {"", Frecuency::onlyOnceGlobal},
    };
    for (const auto& [text, rule] : rules) EXPECT_EQ(Geofence::frecuencyFromServer(text), rule) << text;
}

class GeofenceRows : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    // Inserts the row, reads it back through a fetch and converts it, all inside performAndWait,
    // so the managed objects are used on their context and the result is filled in before the
    // return. It is empty when fromCoreData refuses the row.
    std::optional<Geofence> build(const testing::GeofenceRow& row) {
        std::optional<Geofence> built;
        importContext->performAndWait([&] {
            testing::insertGeofenceRow(*importContext, "QXYZ", row);
            auto rows = importContext->fetch(platform::FetchRequest<_CDGeofence>{_CDGeofence::entityName, {}, {}});
            built = Geofence::fromCoreData(*rows->back());
        });
        return built;
    }
};

TEST_F(GeofenceRows, RowsBecomeRecordsOnlyWithAMultipolygon) {
    const auto geofence =
        build({7, "Entrada", 100, "commercial-market", "always", kSquare, "08:00:00", std::nullopt, "12"});
    ASSERT_TRUE(geofence);
    EXPECT_EQ(geofence->id, 7);
    EXPECT_EQ(geofence->level, 100);
    EXPECT_EQ(geofence->name, "Entrada");
    EXPECT_EQ(geofence->message, "Message of Entrada");
    EXPECT_EQ(geofence->category, Category::commercialMarket);
    EXPECT_EQ(geofence->frecuency, Frecuency::always);
    EXPECT_EQ(geofence->starTime, "08:00:00");
    EXPECT_EQ(geofence->endTime, std::nullopt);
    EXPECT_EQ(geofence->idPoi, "12");
    // The count is that of the polygons in the collection, and kSquare holds one.
    ASSERT_EQ(geofence->geometry->getGeometryCount(), 1);

    // Three ways to fail: valid GeoJSON of another type, a MultiPolygon whose coordinates are a
    // string holding the byte 0xff, which never occurs in UTF-8, and text that is no JSON. Each
    // gives no record rather than one without geometry.
    for (const std::string& geometry :
         {std::string(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})"),
          std::string("{\"type\":\"MultiPolygon\",\"coordinates\":\"\xff\"}"), std::string("not json")})
        EXPECT_FALSE(build({8, "x", 100, "operational", "always", geometry})) << geometry;
}

TEST(GeofenceFilter, KeepsTheKindsTheUserAccepts) {
    platform::testing::ScratchFolder scratch;
    std::vector<Geofence> all;
    // One geofence of each category makes six, so the number kept is enough to tell which groups
    // passed.
    for (auto category : {Category::operational, Category::commercial, Category::commercialParking,
                          Category::commercialVIPservice, Category::commercialMarket, Category::thirdParties}) {
        Geofence geofence;
        geofence.category = category;
        all.push_back(geofence);
    }
    // Without a value nothing is written, so that call has to come first: later calls store a
    // setting that stays.
    const auto keptCount = [&](std::optional<std::int64_t> accepted) {
        if (accepted) platform::UserDefaults::standard().setInteger(UserNotificationKind::userDefaultsKey, *accepted);
        return filterByUserNotification(all).size();
    };
    EXPECT_EQ(keptCount(std::nullopt), 6u);  // never chosen: all
    // The commercial kind covers four categories: plain, parking, VIP service and market. With
    // operational that makes 5, and alone it makes 4.
    EXPECT_EQ(keptCount((UserNotificationKind::operational | UserNotificationKind::commercial).rawValue), 5u);
    EXPECT_EQ(keptCount(UserNotificationKind::commercial.rawValue), 4u);
    EXPECT_EQ(keptCount(UserNotificationKind::thirdParties.rawValue), 1u);
    // A stored zero is a choice that accepts nothing, unlike an absent setting, which accepts
    // everything.
    EXPECT_EQ(keptCount(0), 0u);
    platform::UserDefaults::standard().setString(UserNotificationKind::userDefaultsKey, "2");
    EXPECT_EQ(filterByUserNotification(all).size(), 6u);  // not an integer: all
}

}  // namespace
}  // namespace palvexa
