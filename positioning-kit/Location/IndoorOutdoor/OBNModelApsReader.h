#pragma once
// Copies the access points each stored positioning model lists into the access-point database.
#include <memory>
#include <string>
#include <vector>

#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Utils/OBNInPhoneFileUtil.h"

class OBNModelApsReader {
public:
    explicit OBNModelApsReader(std::shared_ptr<OBNDBManager> dbManager) : dbManager_(std::move(dbManager)) {}

    void readApsWithCandidateBuildings(const std::vector<std::string>& buildingIdentifiers);
    bool readBLEApsFromModelWithBuildingIdentifier(const std::string& buildingIdentifier);

private:
    std::shared_ptr<OBNDBManager> dbManager_;
    OBNInPhoneFileUtil modelStore_;
};
