/*
 * Runs the store and clear calls on a database file in a scratch folder and reads the rows back
 * through a separate SQLite connection, so the checks rest on what reached the file and not just
 * on the manager's return values. A store adds to the table or, with its flag set, empties it
 * first; a store that fails leaves the old rows in place.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>

#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "platform/testing/ScratchFolder.h"

namespace {

class DBManagerTest : public ::testing::Test {
protected:
    // Without the table the prepare fails and the statement stays null; sqlite3_finalize accepts
    // null, so the result is simply an empty set.
    std::set<std::pair<std::string, std::string>> rows() const {
        std::set<std::pair<std::string, std::string>> result;
        sqlite3* db = nullptr;
        sqlite3_open((folder / "orbena_aps.db").c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT BUILDING_IDENTIFIER, AP_IDENTIFIER FROM BLE_APS", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                result.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    // Must stay above folder: members are initialised in the order of their declaration, and
    // folder refers to this object's path.
    platform::testing::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
};

TEST_F(DBManagerTest, StoresEveryPairOnceAndKeepsTextExactly) {
    OBNDBManager manager(folder / "orbena_aps.db");
    // A quote in an identifier is bound as data and cannot change the statement.
    OBNBuildingApsMapping mapping{
        {"12", {"10002", "300000005"}}, {"13", {"10002"}}, {"x'); DROP TABLE BLE_APS;--", {"1"}}, {"14", {}}};
    // Building 14 has no identifiers and so leaves no row. Storing the same mapping a second time
    // succeeds and leaves the same pairs.
    EXPECT_TRUE(manager.storeInDatabaseBuildindApsMapping(mapping, false));
    EXPECT_TRUE(manager.storeInDatabaseBuildindApsMapping(mapping, false));
    std::set<std::pair<std::string, std::string>> expected{
        {"12", "10002"}, {"12", "300000005"}, {"13", "10002"}, {"x'); DROP TABLE BLE_APS;--", "1"}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(DBManagerTest, CleaningFirstReplacesTheWholeTable) {
    OBNDBManager manager(folder / "orbena_aps.db");
    ASSERT_TRUE(manager.storeInDatabaseBuildindApsMapping({{"1", {"a", "b"}}}, false));
    ASSERT_TRUE(manager.storeInDatabaseBuildindApsMapping({{"2", {"c"}}}, true));
    EXPECT_EQ(rows(), (std::set<std::pair<std::string, std::string>>{{"2", "c"}}));
    EXPECT_TRUE(manager.clearDatabaseTables());
    EXPECT_TRUE(rows().empty());
}

TEST_F(DBManagerTest, ClearingAFreshDatabaseReportsTheFailedDeleteButCreatesTheTable) {
    OBNDBManager manager(folder / "orbena_aps.db");
    // The delete fails because the table does not exist yet, but the call creates it, so the
    // delete that follows succeeds.
    EXPECT_FALSE(manager.clearDatabaseTables());
    EXPECT_TRUE(manager.deleteAPSBuildingsTable());
}

TEST_F(DBManagerTest, AFailedInsertReportsFailureAndKeepsTheTableAsItWas) {
    OBNDBManager manager(folder / "orbena_aps.db");
    ASSERT_TRUE(manager.storeInDatabaseBuildindApsMapping({{"1", {"a", "b"}}}, false));
    sqlite3* db = nullptr;
    sqlite3_open((folder / "orbena_aps.db").c_str(), &db);
    // A trigger is stored in the database file, so it also acts on inserts made through the
    // manager's connection. It refuses the identifier 'bad' and lets 'c' through.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON BLE_APS WHEN NEW.AP_IDENTIFIER = 'bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The clear and the good insert before the refused one are rolled back with it.
    EXPECT_FALSE(manager.storeInDatabaseBuildindApsMapping({{"2", {"c", "bad"}}}, true));
    EXPECT_EQ(rows(), (std::set<std::pair<std::string, std::string>>{{"1", "a"}, {"1", "b"}}));
}

TEST_F(DBManagerTest, CleaningAFreshDatabaseBeforeStoringSucceeds) {
    OBNDBManager manager(folder / "orbena_aps.db");
    // Storing with the clean flag tolerates the missing table that makes clearDatabaseTables
    // return false on a fresh file.
    EXPECT_TRUE(manager.storeInDatabaseBuildindApsMapping({{"7", {"x"}}}, true));
    EXPECT_EQ(rows(), (std::set<std::pair<std::string, std::string>>{{"7", "x"}}));
}

TEST_F(DBManagerTest, AnUnopenableFileFailsEveryOperation) {
    // SQLite creates a missing file but not a missing folder, so the database cannot be opened
    // here.
    OBNDBManager manager(folder / "missing-folder" / "orbena_aps.db");
    EXPECT_FALSE(manager.clearDatabaseTables());
    EXPECT_FALSE(manager.storeInDatabaseBuildindApsMapping({{"1", {"a"}}}, true));
}

}  // namespace
