#include "Location/IndoorOutdoor/internal/OBNDBManager.h"

#include <sqlite3.h>

#include <memory>
#include <string>

#include "DebugTool/OBNConsole.h"
#include "platform/foundation/FileLocations.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS BLE_APS (BUILDING_IDENTIFIER TEXT, AP_IDENTIFIER TEXT, "
    "UNIQUE(BUILDING_IDENTIFIER, AP_IDENTIFIER))";
constexpr const char* kDeleteRows = "DELETE FROM BLE_APS";
constexpr const char* kInsertPair =
    "INSERT OR IGNORE INTO BLE_APS (BUILDING_IDENTIFIER, AP_IDENTIFIER) VALUES (?, ?)";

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

}  // namespace

OBNDBManager::OBNDBManager() : OBNDBManager(platform::FileLocations::libraryFolder() / "orbena_aps.db") {}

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

bool OBNDBManager::createAPSBuildingsTableIfNotExists() { return execute(kCreateTable, "DB aps-buildings create table"); }

bool OBNDBManager::deleteAPSBuildingsTable() { return execute(kDeleteRows, "DB aps-buildings delete table"); }

bool OBNDBManager::clearDatabaseTables() {
    bool deleted = deleteAPSBuildingsTable();
    bool created = createAPSBuildingsTableIfNotExists();
    return deleted && created;
}

bool OBNDBManager::storeInDatabaseBuildindApsMapping(const OBNBuildingApsMapping& mapping,
                                                     bool cleanDatabaseBeforeInsertion) {
    if (cleanDatabaseBeforeInsertion) clearDatabaseTables();
    return storeInOneTransactionsBLEAps(mapping);
}

bool OBNDBManager::storeInOneTransactionsBLEAps(const OBNBuildingApsMapping& mapping) {
    if (!createAPSBuildingsTableIfNotExists()) return false;
    Connection db = open(path_);
    if (!db) return false;
    if (sqlite3_exec(db.get(), "BEGIN EXCLUSIVE TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logDatabaseErrorMessage("DB aps-buildings begin transaction statement");
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), kInsertPair, -1, &statement, nullptr) != SQLITE_OK) {
        logDatabaseErrorMessage("DB aps-buildings prepare statement");
        sqlite3_exec(db.get(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
        return false;
    }
    bool succeeded = true;
    for (const auto& [buildingId, apIds] : mapping) {
        if (!succeeded) break;
        for (const auto& apId : apIds) {
            if (!bindText(statement, 1, buildingId) || !bindText(statement, 2, apId) ||
                sqlite3_step(statement) != SQLITE_DONE) {
                logDatabaseErrorMessage("DB aps-buildings step statement");
                succeeded = false;
            }
            if (sqlite3_reset(statement) != SQLITE_OK) {
                logDatabaseErrorMessage("DB aps-buildings reset statement");
                succeeded = false;
            }
            if (!succeeded) break;
        }
    }
    if (sqlite3_finalize(statement) != SQLITE_OK) {
        logDatabaseErrorMessage("DB aps-buildings finalize statement");
        succeeded = false;
    }
    if (sqlite3_exec(db.get(), "COMMIT TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logDatabaseErrorMessage("DB aps-buildings commit transaction statement");
        sqlite3_exec(db.get(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
        succeeded = false;
    }
    return succeeded;
}
