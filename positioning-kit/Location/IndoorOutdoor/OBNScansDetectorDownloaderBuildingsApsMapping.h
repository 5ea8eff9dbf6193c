#pragma once
// Fills the access-point database from the cloud's building-to-access-points mapping, replacing
// what it held, and answers the mapping's buildings.
#include <memory>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNPostNetworkBackgroundProcessing.h"

class OBNScansDetectorDownloaderBuildingsApsMapping
    : public OBNScansDetectorDownloaderInterface,
      public std::enable_shared_from_this<OBNScansDetectorDownloaderBuildingsApsMapping> {
public:
    explicit OBNScansDetectorDownloaderBuildingsApsMapping(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}

    void downloadWithCompletion(Completion completion) override;
    void cancelDownload() override { isCancelledDownload = true; }

    bool isCancelledDownload = false;

private:
    std::shared_ptr<OBNCommunicationManager> repository_;
};
