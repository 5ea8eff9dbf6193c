/*
 * Keeps pairs of building and access point in one SQLite table and ranks candidate buildings by
 * how many of the scanned access points they hold. Each operation on the table opens its own
 * connection and closes it on return, so instances on the same path share state only through the
 * file, and the busy timeout settles contention between them. Database errors are not thrown: they
 * come back as false or as an empty answer, which callers cannot tell from a lack of matches.
 */
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "DebugTool/OBNConsole.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "Utils/OBNInPhoneFileUtil.h"

namespace {

// The unique constraint works together with INSERT OR IGNORE: storing a known pair again adds no
// row and raises no error. COUNT(*) can therefore stand for the number of distinct access points
// matched.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS BLE_APS (BUILDING_IDENTIFIER TEXT, AP_IDENTIFIER TEXT, "
    "UNIQUE(BUILDING_IDENTIFIER, AP_IDENTIFIER))";
constexpr const char* kDeleteRows = "DELETE FROM BLE_APS";
constexpr const char* kInsertPair = "INSERT OR IGNORE INTO BLE_APS (BUILDING_IDENTIFIER, AP_IDENTIFIER) VALUES (?, ?)";

void logDatabaseErrorMessage(const char* stepName) { OBNConsole::write(std::string("SQL Error in ") + stepName); }

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive
// the call.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Waits for another connection's lock up to the timeout, so a store in progress elsewhere
// delays a query instead of failing it.
Connection open(const std::filesystem::path& path, int busyTimeoutMilliseconds) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed to
        // release its resources.
        sqlite3_close(db);
        logDatabaseErrorMessage("DB open");
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    return Connection(db);
}

Statement prepare(sqlite3* db, const std::string& sql, const char* stepName) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        logDatabaseErrorMessage(stepName);
        return nullptr;
    }
    return Statement(statement);
}

// A count of 3 gives "?, ?, ?". Only the markers go into the SQL; the values are bound separately.
std::string placeholders(std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
    return list;
}

// Keeps the first occurrence of each text and the original order, which later decides ties between
// buildings.
std::vector<std::string> withoutRepeats(const std::vector<std::string>& texts) {
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const auto& text : texts) {
        if (seen.insert(text).second) unique.push_back(text);
    }
    return unique;
}

// Adds the matching rows of one slice of buildings and one slice of scans to `counts`.
bool countMatches(sqlite3* db, std::span<const std::string> buildings, std::span<const std::string> scans,
                  std::map<std::string, std::int64_t>& counts) {
    const std::string sql = "SELECT BUILDING_IDENTIFIER, COUNT(*) FROM BLE_APS WHERE BUILDING_IDENTIFIER IN (" +
                            placeholders(buildings.size()) + ") AND AP_IDENTIFIER IN (" + placeholders(scans.size()) +
                            ") GROUP BY BUILDING_IDENTIFIER";
    Statement statement = prepare(db, sql, "DB aps-buildings select matches statement");
    if (!statement) return false;
    // Bind positions run on from the first list into the second: with 2 buildings and 3 scans, the
    // buildings take 1 and 2 and the scans 3 to 5.
    int index = 1;
    for (const auto& text : buildings) {
        if (!bindText(statement.get(), index++, text)) return false;
    }
    for (const auto& text : scans) {
        if (!bindText(statement.get(), index++, text)) return false;
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // The column may hold NULL, and building a std::string from a null pointer is undefined,
        // hence the fallback.
        const auto* building = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        // Adds instead of assigning, because the same building appears again for each further
        // slice of scans.
        counts[building ? building : ""] += sqlite3_column_int64(statement.get(), 1);
    }
    if (result != SQLITE_DONE) logDatabaseErrorMessage("DB aps-buildings select matches step");
    // The loop also ends on an error such as a busy database, so only SQLITE_DONE means that all
    // rows were counted.
    return result == SQLITE_DONE;
}

// Runs one prepared statement for all pairs and stops at the first failure. It opens no
// transaction itself: the caller must hold one and roll it back on false, or the pairs already
// inserted would stay.
bool insertPairs(sqlite3* db, const OBNBuildingApsMapping& mapping) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, kInsertPair, -1, &statement, nullptr) != SQLITE_OK) {
        logDatabaseErrorMessage("DB aps-buildings prepare statement");
        return false;
    }
    bool succeeded = true;
    for (const auto& [buildingId, apIds] : mapping) {
        for (const auto& apId : apIds) {
            succeeded = bindText(statement, 1, buildingId) && bindText(statement, 2, apId) &&
                        sqlite3_step(statement) == SQLITE_DONE;
            if (!succeeded) logDatabaseErrorMessage("DB aps-buildings step statement");
            // A statement must be reset before it can be bound and run again. Reset repeats the
            // error of a failed step, so the check on succeeded avoids logging the same failure
            // twice.
            if (sqlite3_reset(statement) != SQLITE_OK && succeeded) {
                logDatabaseErrorMessage("DB aps-buildings reset statement");
                succeeded = false;
            }
            if (!succeeded) break;
        }
        if (!succeeded) break;
    }
    // Finalize also runs after a failure, to free the statement, and can likewise repeat an
    // earlier error.
    if (sqlite3_finalize(statement) != SQLITE_OK && succeeded) {
        logDatabaseErrorMessage("DB aps-buildings finalize statement");
        succeeded = false;
    }
    return succeeded;
}

}  // namespace

OBNDBManager::OBNDBManager() : OBNDBManager(OBNInPhoneFileUtil::pathToApsDatabase()) {}

OBNDBManager::OBNDBManager(std::filesystem::path databasePath) : path_(std::move(databasePath)) {}

// Each call uses a connection of its own, so two calls in a row are not one transaction and
// another connection may act between them.
bool OBNDBManager::execute(const char* sql, const char* stepName) {
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return false;
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        logDatabaseErrorMessage(stepName);
        return false;
    }
    return true;
}

bool OBNDBManager::createAPSBuildingsTableIfNotExists() {
    return execute(kCreateTable, "DB aps-buildings create table");
}

bool OBNDBManager::deleteAPSBuildingsTable() { return execute(kDeleteRows, "DB aps-buildings delete table"); }

// Both statements run whatever the first one returns, so a failed delete does not keep the table
// from being created. The answer is true only when both succeed.
bool OBNDBManager::clearDatabaseTables() {
    bool deleted = deleteAPSBuildingsTable();
    bool created = createAPSBuildingsTableIfNotExists();
    return deleted && created;
}

bool OBNDBManager::storeInDatabaseBuildindApsMapping(const OBNBuildingApsMapping& mapping,
                                                     bool cleanDatabaseBeforeInsertion) {
    // Clearing and inserting are one transaction: a failure anywhere leaves the table as it was.
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return false;
    auto step = [&db](const char* sql, const char* stepName) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        logDatabaseErrorMessage(stepName);
        return false;
    };
    // Taking the exclusive lock at the start puts the wait for other connections here, before any
    // change is made. If it fails there is no transaction to roll back, so the method simply
    // returns.
    if (!step("BEGIN EXCLUSIVE TRANSACTION", "DB aps-buildings begin transaction statement")) return false;
    // The table is created first so that the delete and the inserts find it on a new database. The
    // chain stops at the first step that fails.
    bool succeeded = step(kCreateTable, "DB aps-buildings create table") &&
                     (!cleanDatabaseBeforeInsertion || step(kDeleteRows, "DB aps-buildings delete table")) &&
                     insertPairs(db.get(), mapping);
    if (succeeded) succeeded = step("COMMIT TRANSACTION", "DB aps-buildings commit transaction statement");
    // Also covers a failed commit, which can leave the transaction open.
    if (!succeeded) sqlite3_exec(db.get(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    return succeeded;
}

// Needs the table to exist. A pair that is already stored counts as inserted, because the ignored
// insert still ends with SQLITE_DONE.
bool OBNDBManager::insertBLEApInDatabaseWithBuildingIdentifier(const std::string& buildingId,
                                                               const std::string& apIdentifier) {
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return false;
    // Declared after the connection so that it is finalized first; sqlite3_close refuses to close
    // a connection that still has unfinalized statements.
    Statement statement = prepare(db.get(), kInsertPair, "DB aps-buildings prepare statement");
    if (!statement) return false;
    const bool inserted = bindText(statement.get(), 1, buildingId) && bindText(statement.get(), 2, apIdentifier) &&
                          sqlite3_step(statement.get()) == SQLITE_DONE;
    if (!inserted) logDatabaseErrorMessage("DB aps-buildings step statement");
    return inserted;
}

// Stores the identifiers one by one, each committed separately, and stops at the first failure;
// those inserted before it remain. An empty list succeeds without adding rows.
bool OBNDBManager::storeInDatabaseBLEAps(const std::vector<std::string>& apIdentifiers, const std::string& buildingId) {
    if (!createAPSBuildingsTableIfNotExists()) return false;
    return std::all_of(apIdentifiers.begin(), apIdentifiers.end(), [&](const std::string& apIdentifier) {
        return insertBLEApInDatabaseWithBuildingIdentifier(buildingId, apIdentifier);
    });
}

std::vector<OBNBuildingMatch> OBNDBManager::selectMatchesWithBuildingsIdentifiers(
    const std::vector<std::string>& buildingIds, const std::vector<std::string>& scans) {
    if (buildingIds.empty() || scans.empty()) return {};
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return {};
    // Repeats would be counted once per slice; slices keep every query within the number of
    // parameters one statement may bind, and the per-slice counts add up.
    const std::vector<std::string> buildings = withoutRepeats(buildingIds);
    const std::vector<std::string> heard = withoutRepeats(scans);
    // Passing -1 reads the limit without changing it. The minimum of 2 keeps both slices at one or
    // more, so the loops below always advance.
    const auto limit = static_cast<std::size_t>(std::max(2, sqlite3_limit(db.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1)));
    // With a limit of 999 and 600 buildings, a slice holds 499 buildings and leaves 500 parameters
    // for scans, so 20 scans take two queries, for 499 and 101 buildings. With 3 buildings, 996
    // parameters are left for scans.
    const std::size_t buildingSlice = std::min(buildings.size(), limit / 2);
    const std::size_t scanSlice = limit - buildingSlice;
    std::map<std::string, std::int64_t> counts;
    for (std::size_t b = 0; b < buildings.size(); b += buildingSlice) {
        std::span<const std::string> someBuildings(buildings.data() + b, std::min(buildingSlice, buildings.size() - b));
        for (std::size_t s = 0; s < heard.size(); s += scanSlice) {
            std::span<const std::string> someScans(heard.data() + s, std::min(scanSlice, heard.size() - s));
            // One failed query discards all counts, since partial ones could rank the wrong
            // building first.
            if (!countMatches(db.get(), someBuildings, someScans, counts)) return {};
        }
    }
    std::vector<OBNBuildingMatch> matches;
    // Walks the buildings in the caller's order, not the map's alphabetical one, so that the
    // stable sort leaves ties in that order. Counts of A 2, B 5 and C 5 come out as B, C, A.
    for (const auto& building : buildings) {
        auto found = counts.find(building);
        if (found != counts.end() && found->second > 0) matches.push_back({building, found->second});
    }
    std::stable_sort(matches.begin(), matches.end(), [](const auto& left, const auto& right) {
        return left.numberAPsMatched > right.numberAPsMatched;
    });
    return matches;
}

std::vector<std::string> OBNDBManager::selectDistinctBuildingIdsFromDatabase() {
    std::vector<std::string> buildings;
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return buildings;
    Statement statement = prepare(db.get(), "SELECT DISTINCT BUILDING_IDENTIFIER FROM BLE_APS",
                                  "DB aps-buildings select distinct statement");
    if (!statement) return buildings;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto* building = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        buildings.emplace_back(building ? building : "");
    }
    return buildings;
}

bool OBNDBManager::existsDatabaseFile() const { return platform::files::exists(path_); }

// A database that cannot be opened or queried, for example because the table is missing, also
// reads as empty, so validation rejects it.
bool OBNDBManager::isDatabaseEmpty() {
    Connection db = open(path_, busyTimeoutMilliseconds);
    if (!db) return true;
    Statement statement = prepare(db.get(), "SELECT COUNT(*) FROM BLE_APS", "DB aps-buildings count statement");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return true;
    return sqlite3_column_int64(statement.get(), 0) == 0;
}

bool OBNDBManager::existsValidDatabaseWithBuildingIds(const std::vector<std::string>& buildingIds) {
    if (buildingIds.empty()) {
        OBNConsole::write("Orbena >>> Invalid buildings detected in DB validation.");
        return false;
    }
    // The file check comes first because opening a missing database with sqlite3_open would create
    // it.
    if (!existsDatabaseFile() || isDatabaseEmpty()) return false;
    const std::vector<std::string> stored = selectDistinctBuildingIdsFromDatabase();
    const std::set<std::string> storedSet(stored.begin(), stored.end());
    // The stored identifiers are distinct, so equal sizes plus every requested building being
    // present mean the two sets are the same, provided buildingIds has no repeats. Stored A, B, C
    // against requested A, B fails on size; stored A, C against A, B fails on B.
    return stored.size() == buildingIds.size() &&
           std::all_of(buildingIds.begin(), buildingIds.end(),
                       [&](const std::string& building) { return storedSet.count(building) > 0; });
}
