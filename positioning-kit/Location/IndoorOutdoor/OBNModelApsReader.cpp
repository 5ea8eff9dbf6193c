/*
 * Goes through the candidate buildings one at a time, parsing each stored model and passing its
 * access points to the database manager. A building that fails is logged and the loop goes on, so
 * callers get no failure result from the batch.
 */
#include "Location/IndoorOutdoor/OBNModelApsReader.h"

#include "DebugTool/OBNConsole.h"

void OBNModelApsReader::readApsWithCandidateBuildings(const std::vector<std::string>& buildingIdentifiers) {
    for (const auto& building : buildingIdentifiers) {
        if (!readBLEApsFromModelWithBuildingIdentifier(building)) {
            OBNConsole::write("Orbena >>> An error ocurred inserting APs data in DB for building: " + building);
        }
    }
    OBNConsole::write("Orbena >>> Finished creating DB and inserting APs data.");
}

bool OBNModelApsReader::readBLEApsFromModelWithBuildingIdentifier(const std::string& buildingIdentifier) {
    return dbManager_->storeInDatabaseBLEAps(modelStore_.parseBLEApsFromModelWithBuildingIdentifier(buildingIdentifier),
                                             buildingIdentifier);
}
