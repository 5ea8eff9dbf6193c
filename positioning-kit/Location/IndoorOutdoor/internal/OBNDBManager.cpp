#include "Location/IndoorOutdoor/internal/OBNDBManager.h"

#include <sqlite3.h>

#include <memory>
#include <string>

#include "DebugTool/OBNConsole.h"
#include "platform/foundation/FileLocations.h"
#include "Utils/OBNInPhoneFileUtil.h"

namespace {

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

Connection open(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        logDatabaseErrorMessage("DB open");
        return nullptr;
    }
    return Connection(db);
}

bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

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
            if (sqlite3_reset(statement) != SQLITE_OK && succeeded) {
                logDatabaseErrorMessage("DB aps-buildings reset statement");
                succeeded = false;
            }
            if (!succeeded) break;
        }
        if (!succeeded) break;
    }
    if (sqlite3_finalize(statement) != SQLITE_OK && succeeded) {
        logDatabaseErrorMessage("DB aps-buildings finalize statement");
        succeeded = false;
    }
    return succeeded;
}

}  // namespace

OBNDBManager::OBNDBManager() : OBNDBManager(OBNInPhoneFileUtil::pathToApsDatabase()) {}

OBNDBManager::OBNDBManager(std::filesystem::path databasePath) : path_(std::move(databasePath)) {}

bool OBNDBManager::execute(const char* sql, const char* stepName) {
    Connection db = open(path_);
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

bool OBNDBManager::clearDatabaseTables() {
    bool deleted = deleteAPSBuildingsTable();
    bool created = createAPSBuildingsTableIfNotExists();
    return deleted && created;
}

bool OBNDBManager::storeInDatabaseBuildindApsMapping(const OBNBuildingApsMapping& mapping,
                                                     bool cleanDatabaseBeforeInsertion) {
    // Clearing and inserting are one transaction: a failure anywhere leaves the table as it was.
    Connection db = open(path_);
    if (!db) return false;
    auto step = [&db](const char* sql, const char* stepName) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        logDatabaseErrorMessage(stepName);
        return false;
    };
    if (!step("BEGIN EXCLUSIVE TRANSACTION", "DB aps-buildings begin transaction statement")) return false;
    bool succeeded = step(kCreateTable, "DB aps-buildings create table") &&
                     (!cleanDatabaseBeforeInsertion || step(kDeleteRows, "DB aps-buildings delete table")) &&
                     insertPairs(db.get(), mapping);
    if (succeeded) succeeded = step("COMMIT TRANSACTION", "DB aps-buildings commit transaction statement");
    if (!succeeded) sqlite3_exec(db.get(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    return succeeded;
}
