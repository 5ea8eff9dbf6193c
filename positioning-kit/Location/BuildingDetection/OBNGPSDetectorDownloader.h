/*
 * Declares the download step that supplies buildings, reporting through a single completion that
 * carries either a list or an error.
 */
#pragma once
// Downloads every building of the account, in one attempt, for the GPS detector.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Model/OBNBuilding.h"
#include "Repository/OBNCommunicationManager.h"

class OBNGPSDetectorDownloader : public OBNDetectorDownloaderInterface {
public:
    using Completion = std::function<void(const std::vector<std::shared_ptr<OBNBuilding>>& buildings,
                                          const std::optional<platform::Error>& error)>;

    explicit OBNGPSDetectorDownloader(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}

    // An empty completion starts no fetch. On failure the list is empty and the error is set, so
    // check the error first.
    void downloadWithCompletion(Completion completion);
    void cancelDownload() override;

    // Held as a member so that cancelDownload can reach the running fetch; cancelling before the
    // first download does nothing.
    std::shared_ptr<OBNRetryFetchCommunicationWrapper> communicationWrapper;  // made at the first download

private:
    std::shared_ptr<OBNCommunicationManager> repository_;
};
