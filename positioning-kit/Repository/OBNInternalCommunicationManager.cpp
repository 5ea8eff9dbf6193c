#include "Repository/OBNInternalCommunicationManager.h"

#include "APIModels/OBNInternalBuilding.h"
#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "Repository/OBNRepositoryErrors.h"
#include "platform/foundation/Numbers.h"

namespace {

// Answers the building's positioning information from a building list, or the code-3 error.
void answerPositioningInfo(const std::string& buildingIdentifier, const WKRList<OBNInternalBuilding>& buildings,
                           const std::function<void(const WKRMapping&)>& success, const OBNFailureHandler& failure) {
    if (auto info = OBNInternalBuilding::positioningBuildingInfoWithIdentifier(buildingIdentifier, buildings)) {
        success({{"results", info}});
        return;
    }
    OBNConsole::write("Orbena >> could not find the information of position for the building with identifier: " +
                      buildingIdentifier);
    failure(platform::Error(kOBNCommunicationErrorDomain, 3, {{"info", "Could not found information"}}));
}

}  // namespace

std::shared_ptr<OBNInternalCommunicationManager> OBNInternalCommunicationManager::sharedInstance() {
    static const auto shared = std::make_shared<OBNInternalCommunicationManager>(OBNNetworkManager::sharedManager());
    return shared;
}

OBNInternalCommunicationManager::OBNInternalCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager)
    : networkManager_(std::move(networkManager)), fileManager_(OBNFileManager::sharedManager()) {}

void OBNInternalCommunicationManager::uploadZipFile(const WKRData& zip, const std::string& buildingIdentifier,
                                                    std::function<void(const WKRMapping&)> success,
                                                    OBNFailureHandler failure) {
    networkManager_->updloadSimFiles(
        zip, buildingIdentifier, [success](const WKRData&, const WKRMapping& answer) { success(answer); },
        [failure](const platform::Error& error) {
            OBNConsole::write("error while uploading data: " + error.localizedDescription());
            failure(error);
        });
}

void OBNInternalCommunicationManager::uploadMetadataWithJson(const nlohmann::json& metadata,
                                                             std::function<void(const WKRMapping&)> success,
                                                             OBNFailureHandler failure) {
    networkManager_->uploadMetadataWithJson(
        metadata, [success](const WKRData&, const WKRMapping& answer) { success(answer); }, std::move(failure));
}

std::optional<platform::Error> OBNInternalCommunicationManager::fetchPositioningInfoOfBuilding(
    const std::string& buildingIdentifier, const OBNOptions& options, std::function<void(const WKRMapping&)> success,
    OBNFailureHandler failure) {
    if (!platform::numbers::isInteger(buildingIdentifier)) {
        return OBNCommunicationErrorFactory::createValidationError(kOBNIdentifierNotANumber);
    }
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    if (fileManager_->answersFromDisk(kOBNResourceBuildings, {}, options)) {
        platform::Error error;
        std::any records = fileManager_->restoreDataForResource(kOBNResourceBuildings, {}, &error);
        const auto* buildings = std::any_cast<WKRList<OBNInternalBuilding>>(&records);
        if (!error.domain.empty() || !buildings) {
            OBNConsole::write(
                "error parsing buildings.. corrupt file. Maybe I should delete it and go to the network again");
            failure(error);
            return std::nullopt;
        }
        answerPositioningInfo(buildingIdentifier, *buildings, success, failure);
        return std::nullopt;
    }
    auto files = fileManager_;
    return networkManager_->fetchBuildingsSuccess(
        [files, buildingIdentifier, success, failure](const WKRData& data, const WKRMapping& answer) {
            const bool saved = files->saveData(data, kOBNResourceBuildings, {});
            OBNConsole::write("Orbena >> successfully saved internalBuildings: " + std::to_string(saved ? 1 : 0));
            const auto* buildings = OBNMappingValue<WKRList<OBNInternalBuilding>>(answer, "internalBuildings");
            answerPositioningInfo(buildingIdentifier, buildings ? *buildings : WKRList<OBNInternalBuilding>{}, success,
                                  failure);
        },
        failure);
}
