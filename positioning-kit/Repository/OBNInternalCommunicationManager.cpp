/*
 * Forwards uploads to the network manager and answers positioning queries about one building by
 * two separate routes. The route with options looks the building up in the whole building list,
 * read from disk when a fresh copy exists and the request is not forced, otherwise downloaded and
 * stored for later calls. The other asks the repository for a single building and converts the
 * answer into a positioning object. Refused arguments show in the return value, while later
 * outcomes arrive through the handlers.
 */
#include "Repository/OBNInternalCommunicationManager.h"

#include "APIModels/OBNIndoorBuildingModel.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OldVersionConversionUtils.h"
#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNIndoorBuilding.h"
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

// The model pointer stays null when the source building has none, whereas a URL object is made for
// the server even if its address is absent.
std::shared_ptr<OBNBuildingPositioning> positioningOf(const OBNIndoorBuilding& indoor) {
    std::shared_ptr<OBNBuildingModel> model;
    if (indoor.model) {
        // Just the identifier and the download link are carried over; the identifier becomes
        // decimal text, so 42 turns into "42".
        model = std::make_shared<OBNBuildingModel>(
            std::to_string(indoor.model->identifier.longLongValue()), std::nullopt, std::nullopt, std::nullopt,
            std::make_shared<OBNURL>(indoor.model->relativeLinkToDownload.value_or("")));
    }
    auto building = OldVersionConversionUtils::initOBNBuildingWithOBNIndoorBuilding(indoor);
    building->customFields.reset();
    return std::make_shared<OBNBuildingPositioning>(
        std::move(building), std::make_shared<OBNURL>(indoor.server_url.value_or("")), std::move(model));
}

}  // namespace

std::shared_ptr<OBNInternalCommunicationManager> OBNInternalCommunicationManager::sharedInstance() {
    static const auto shared = std::make_shared<OBNInternalCommunicationManager>(
        OBNNetworkManager::sharedManager(), OBNCommunicationManager::sharedManager());
    return shared;
}

// Members are initialised in declaration order, networkManager_ before repository_, so the
// fallback can read the member; the parameter has already been moved from by then. Declaring
// repository_ first in the class would break this.
OBNInternalCommunicationManager::OBNInternalCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager,
                                                                 std::shared_ptr<OBNCommunicationManager> repository)
    : networkManager_(std::move(networkManager)),
      fileManager_(OBNFileManager::sharedManager()),
      repository_(repository ? std::move(repository) : OBNCommunicationManager::make(networkManager_)) {}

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
    // The failure handler is passed on as it is, so this upload adds no log line of its own on
    // error.
    networkManager_->uploadMetadataWithJson(
        metadata, [success](const WKRData&, const WKRMapping& answer) { success(answer); }, std::move(failure));
}

std::optional<platform::Error> OBNInternalCommunicationManager::fetchPositioningInfoOfBuilding(
    const std::string& buildingIdentifier, const OBNOptions& options, std::function<void(const WKRMapping&)> success,
    OBNFailureHandler failure) {
    // Both checks answer through the return value without calling a handler, and the identifier
    // comes first: a bad identifier with missing handlers is reported as the identifier error.
    if (!platform::numbers::isInteger(buildingIdentifier)) {
        return OBNCommunicationErrorFactory::createValidationError(kOBNIdentifierNotANumber);
    }
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    // The list is not tied to one building, hence the empty cache options; the caller's options
    // only decide whether the disk may answer.
    if (fileManager_->answersFromDisk(kOBNResourceBuildings, {}, options)) {
        platform::Error error;
        std::any records = fileManager_->restoreDataForResource(kOBNResourceBuildings, {}, &error);
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
        // unexpected record type ends in the failure branch.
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
    // The callback holds the file manager by shared pointer and does not capture this, so it stays
    // valid if this object is destroyed before the answer arrives.
    auto files = fileManager_;
    return networkManager_->fetchBuildingsSuccess(
        [files, buildingIdentifier, success, failure](const WKRData& data, const WKRMapping& answer) {
            // The outcome of saving is only logged; the caller is answered from the parsed
            // download even when storing failed.
            const bool saved = files->saveData(data, kOBNResourceBuildings, {});
            OBNConsole::write("Orbena >> successfully saved internalBuildings: " + std::to_string(saved ? 1 : 0));
            const auto* buildings = OBNMappingValue<WKRList<OBNInternalBuilding>>(answer, "internalBuildings");
            // A missing list is replaced by an empty one, so the lookup still runs and no null is
            // dereferenced.
            answerPositioningInfo(buildingIdentifier, buildings ? *buildings : WKRList<OBNInternalBuilding>{}, success,
                                  failure);
        },
        failure);
}

bool OBNInternalCommunicationManager::fetchPositioningInfoOfBuilding(const std::string& buildingIdentifier,
                                                                     PositioningCompletion completion) {
    const auto number = platform::numbers::parseInteger(buildingIdentifier);
    if (!completion || !number) return false;
    OBNIndoorBuilding building;
    building.identifier = OBNNumber(static_cast<long long>(*number));
    const bool started = repository_->fetchInfoOfIndoorBuilding(
        building, {},
        [completion](const std::optional<WKRMapping>& information, const std::optional<platform::Error>& error) {
            if (error) return completion(nullptr, error);
            const auto* indoor =
                information ? OBNMappingValue<std::shared_ptr<OBNIndoorBuilding>>(*information, "indoorBuilding")
                            : nullptr;
            // An answer without the building is no success.
            if (!indoor || !*indoor) {
                // This carries code 6, unlike the code 3 of the building list lookup.
                return completion(nullptr, OBNRepositoryErrors::repositoryError("Could not found information"));
            }
            completion(positioningOf(**indoor), std::nullopt);
        });
    // The repository refuses identifiers of 0 or less without calling back; the caller learns it here.
    return started;
}
