// The access-point database's match query and validity checks: ranking, bound texts, slices
// beyond the bound-parameter limit, and a query while another connection stores a mapping.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "platform/testing/ScratchFolder.h"

namespace {

class AccessPointDatabaseTest : public ::testing::Test {
protected:
    platform::testing::ScratchFolder scratch;
    OBNDBManager database{scratch.path() / "orbena_aps.db"};
};

TEST_F(AccessPointDatabaseTest, MatchesRankBuildingsByAccessPointsHeard) {
    const std::string quoted = "9') OR 1=1 --";
    ASSERT_TRUE(database.storeInDatabaseBuildindApsMapping(
        {{"A", {"1", "2", "3"}}, {"B", {"2", "3", "4", "5"}}, {"C", {"1"}}, {"D", {}}, {quoted, {"7"}}}, false));
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        std::vector<std::string> scans;
        std::vector<OBNBuildingMatch> expected;
    };
    const Case cases[] = {
        {"most matches first", {"A", "B", "C"}, {"2", "3", "4"}, {{"B", 3}, {"A", 2}}},
        {"a shared access point counts for both; ties keep the candidates' order",
         {"C", "A"},
         {"1"},
         {{"C", 1}, {"A", 1}}},
        {"only candidates", {"C"}, {"2", "3", "1"}, {{"C", 1}}},
        {"repeated scans count once", {"A"}, {"1", "1", "1"}, {{"A", 1}}},
        {"a building without access points never matches", {"D"}, {"1", "2"}, {}},
        {"texts are bound, not spliced", {quoted, "A"}, {"7", "x' OR '1'='1"}, {{quoted, 1}}},
        {"no scans", {"A"}, {}, {}},
        {"no candidates", {}, {"1"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(database.selectMatchesWithBuildingsIdentifiers(c.candidates, c.scans), c.expected) << c.what;
    }
}

TEST_F(AccessPointDatabaseTest, MoreIdentifiersThanOneStatementMayBindAreQueriedInSlices) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    sqlite3_close(db);

    // More candidates than the limit, every one knowing the same access point, plus one building
    // at the far end that knows two: one query would fail to prepare and find nothing.
    OBNBuildingApsMapping mapping;
    std::vector<std::string> candidates;
    for (int i = 0; i < limit + 10; ++i) {
        candidates.push_back("b" + std::to_string(i));
        mapping[candidates.back()] = {"1"};
    }
    mapping[candidates.back()] = {"1", "2"};
    ASSERT_TRUE(database.storeInDatabaseBuildindApsMapping(mapping, true));
    std::vector<std::string> scans{"2"};
    for (int i = 0; i < limit; ++i) scans.push_back("1");  // repeats of one access point
    scans.push_back("1000000");
    const auto matches = database.selectMatchesWithBuildingsIdentifiers(candidates, scans);
    ASSERT_EQ(matches.size(), candidates.size());
    EXPECT_EQ(matches.front(), (OBNBuildingMatch{candidates.back(), 2}));
    EXPECT_EQ(matches[1], (OBNBuildingMatch{"b0", 1}));
}

TEST_F(AccessPointDatabaseTest, AQueryDuringAStoreWaitsForItInsteadOfFindingNothing) {
    ASSERT_TRUE(database.storeInDatabaseBuildindApsMapping({{"A", {"1"}}}, true));
    // Back-to-back stores can keep a reader waiting past the usual timeout on a loaded machine (the lock
    // is not handed out in turn); the timeout has its own test, this one is about never reading half a store.
    database.busyTimeoutMilliseconds = 120'000;
    // Another connection replaces the table again and again in exclusive transactions.
    std::atomic<bool> done = false;
    std::thread writer([&] {
        OBNDBManager other(database.dbPath());
        OBNBuildingApsMapping large;
        for (int i = 0; i < 2000; ++i) large["filler" + std::to_string(i)] = {std::to_string(i)};
        large["A"] = {"1"};
        for (int round = 0; round < 20; ++round) other.storeInDatabaseBuildindApsMapping(large, true);
        done = true;
    });
    int empty = 0;
    int queries = 0;
    while (!done) {
        empty += database.selectMatchesWithBuildingsIdentifiers({"A"}, {"1"}).empty() ? 1 : 0;
        ++queries;
    }
    writer.join();
    EXPECT_GT(queries, 0);
    EXPECT_EQ(empty, 0);
}

TEST_F(AccessPointDatabaseTest, ALockHeldPastTheTimeoutYieldsNoMatchNotAFailure) {
    ASSERT_TRUE(database.storeInDatabaseBuildindApsMapping({{"A", {"1"}}}, true));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database.dbPath().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE TRANSACTION", nullptr, nullptr, nullptr), SQLITE_OK);
    database.busyTimeoutMilliseconds = 0;
    EXPECT_TRUE(database.selectMatchesWithBuildingsIdentifiers({"A"}, {"1"}).empty());
    sqlite3_exec(holder, "COMMIT TRANSACTION", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(database.selectMatchesWithBuildingsIdentifiers({"A"}, {"1"}), (std::vector<OBNBuildingMatch>{{"A", 1}}));
}

TEST_F(AccessPointDatabaseTest, ValidityNeedsExactlyTheGivenBuildings) {
    EXPECT_FALSE(database.existsDatabaseFile());
    EXPECT_FALSE(database.existsValidDatabaseWithBuildingIds({"A"}));
    ASSERT_TRUE(database.storeInDatabaseBLEAps({"1", "2", "1"}, "A"));
    ASSERT_TRUE(database.storeInDatabaseBLEAps({}, "C"));  // an empty list stores nothing and succeeds
    ASSERT_TRUE(database.storeInDatabaseBLEAps({"3"}, "B"));
    EXPECT_TRUE(database.existsValidDatabase());
    EXPECT_EQ(database.selectMatchesWithBuildingsIdentifiers({"A"}, {"1", "2"}),
              (std::vector<OBNBuildingMatch>{{"A", 2}}));
    EXPECT_TRUE(database.existsValidDatabaseWithBuildingIds({"B", "A"}));
    EXPECT_FALSE(database.existsValidDatabaseWithBuildingIds({"A"}));
    EXPECT_FALSE(database.existsValidDatabaseWithBuildingIds({"A", "C"}));
    EXPECT_FALSE(database.existsValidDatabaseWithBuildingIds({}));
    EXPECT_TRUE(database.clearDatabaseTables());
    EXPECT_FALSE(database.existsValidDatabase());
}

}  // namespace
