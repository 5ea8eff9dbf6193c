#pragma once
// The access-point database: which beacons (access points) each building's positioning model knows.
// Every operation opens its own connection to the file, works and closes it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Building identifier -> the access-point identifiers of its model.
using OBNBuildingApsMapping = std::map<std::string, std::vector<std::string>>;

class OBNDBManager {
public:
    // The database file the model store names ("orbena_aps.db" in the library folder).
    OBNDBManager();
    explicit OBNDBManager(std::filesystem::path databasePath);

    const std::filesystem::path& dbPath() const { return path_; }

    bool createAPSBuildingsTableIfNotExists();
    // Deletes every row; the table stays.
    bool deleteAPSBuildingsTable();
    // Delete, then create; true only when both succeeded.
    bool clearDatabaseTables();
    // One transaction: makes the table when missing, clears it when asked, inserts every pair.
    // True only when all of it was committed; on any failure nothing changes.
    bool storeInDatabaseBuildindApsMapping(const OBNBuildingApsMapping& mapping, bool cleanDatabaseBeforeInsertion);

private:
    // Runs one statement without parameters on a new connection.
    bool execute(const char* sql, const char* stepName);

    std::filesystem::path path_;
};
