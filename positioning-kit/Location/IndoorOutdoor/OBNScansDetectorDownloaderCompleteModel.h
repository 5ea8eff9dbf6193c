#pragma once
// Fills the access-point database from every building's positioning model: the building list,
// each building's information, the models that are not current, then the access points of every
// stored model. A building that fails a step only leaves the candidates.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIModels/OBNBuildingInfo.h"
#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Location/IndoorOutdoor/OBNModelApsReader.h"
#include "Repository/OBNCommunicationManager.h"

// A downloaded model not yet stored.
struct OBNUnprocessedModel {
    std::string buildingId;
    std::shared_ptr<OBNPositioningBuildingInfo> modelInfo;
    OBNModelArchive archive;  // its file stays until the model is stored
    std::optional<std::string> modelGenerationDateJsonFormat;
};

class OBNScansDetectorDownloaderCompleteModel
    : public OBNScansDetectorDownloaderInterface,
      public std::enable_shared_from_this<OBNScansDetectorDownloaderCompleteModel> {
public:
    explicit OBNScansDetectorDownloaderCompleteModel(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager(),
        std::shared_ptr<OBNDBManager> dbManager = std::make_shared<OBNDBManager>());

    void downloadWithCompletion(Completion completion) override;
    void cancelDownload() override { isCancelledDownload = true; }

    std::vector<std::string> candidateBuildingsIds;
    Completion completionCallback;
    bool isCancelledDownload = false;
    std::shared_ptr<OBNDBManager> dbManager;
    std::shared_ptr<OBNModelApsReader> modelApsReader;

private:
    void fetchInformation();
    void fetchModels(const OBNInfoByBuilding& infos);
    void processModels(const std::vector<OBNUnprocessedModel>& models);
    void removeCandidate(const std::string& buildingId);
    void complete(const std::optional<platform::Error>& error);

    std::shared_ptr<OBNCommunicationManager> repository_;
    OBNInPhoneFileUtil modelStore_;
};
