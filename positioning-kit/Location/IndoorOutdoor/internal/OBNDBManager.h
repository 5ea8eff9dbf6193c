#pragma once
// The access-point database: which beacons (access points) each building's positioning model knows.
// Every operation opens its own connection to the file, works and closes it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Building identifier -> the access-point identifiers of its model.
using OBNBuildingApsMapping = std::map<std::string, std::vector<std::string>>;

// How many of the scanned access points a building's model knows.
struct OBNBuildingMatch {
    std::string buildingId;
    std::int64_t numberAPsMatched = 0;

    bool operator==(const OBNBuildingMatch&) const = default;
};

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
    bool storeInOneTransactionsBLEAps(const OBNBuildingApsMapping& mapping) {
        return storeInDatabaseBuildindApsMapping(mapping, false);
    }
    // One insert per access point, stopping at the first failure; an empty list succeeds.
    bool storeInDatabaseBLEAps(const std::vector<std::string>& apIdentifiers, const std::string& buildingId);
    bool insertBLEApInDatabaseWithBuildingIdentifier(const std::string& buildingId, const std::string& apIdentifier);

    // The candidates that know any scanned access point, most matches first; ties keep the
    // candidates' order. Empty when either list is empty or the database cannot answer.
    std::vector<OBNBuildingMatch> selectMatchesWithBuildingsIdentifiers(const std::vector<std::string>& buildingIds,
                                                                        const std::vector<std::string>& scans);
    std::vector<std::string> selectDistinctBuildingIdsFromDatabase();

    bool existsDatabaseFile() const;
    bool isDatabaseEmpty();
    bool existsValidDatabase() { return existsDatabaseFile() && !isDatabaseEmpty(); }
    // The table holds exactly the given buildings, in any order.
    bool existsValidDatabaseWithBuildingIds(const std::vector<std::string>& buildingIds);

    // How long an operation waits for another connection's lock before giving up.
    int busyTimeoutMilliseconds = 5000;

private:
    // Runs one statement without parameters on a new connection.
    bool execute(const char* sql, const char* stepName);

    std::filesystem::path path_;
};
