#pragma once
// Chooses how the access-point database is filled, by the cloud's API version.
#include <cstdint>
#include <memory>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Repository/OBNCommunicationManager.h"

class OBNScansDetectorBuildingFactory {
public:
    // 1: from every building's model; 2 and anything else: from the cloud's mapping.
    static std::shared_ptr<OBNScansDetectorDownloaderInterface> dowloaderForVersion(
        std::int64_t version,
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager());
};
