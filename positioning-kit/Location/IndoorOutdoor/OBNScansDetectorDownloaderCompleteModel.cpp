/*
 * Runs a chain of asynchronous steps: list the buildings, fetch their information, download
 * outdated models, store them and rebuild the access-point database. The candidate list is the
 * state shared by the steps; it starts with every identified building and shrinks as buildings
 * fail. Each step starts the next from its callback and checks the cancel flag first, so a
 * cancelled run ends there without a completion. The object must be owned by a shared_ptr, since
 * the callbacks hold it alive.
 */
#include "Location/IndoorOutdoor/OBNScansDetectorDownloaderCompleteModel.h"

#include <algorithm>

#include "APIModels/OBNPositioningBuildingInfo.h"
#include "DebugTool/OBNConsole.h"
#include "Repository/OBNRequestOptions.h"
#include "platform/foundation/DispatchGroup.h"

// The reader is built from the dbManager member because the parameter has already been moved from.
// This relies on the header declaring dbManager before modelApsReader, as members initialise in
// declaration order. Both then work on the same database manager.
OBNScansDetectorDownloaderCompleteModel::OBNScansDetectorDownloaderCompleteModel(
    std::shared_ptr<OBNCommunicationManager> repository, std::shared_ptr<OBNDBManager> database)
    : dbManager(std::move(database)),
      modelApsReader(std::make_shared<OBNModelApsReader>(dbManager)),
      repository_(std::move(repository)) {}

// Answers the candidates as they stand at the moment of the call, so removals must happen before
// it.
void OBNScansDetectorDownloaderCompleteModel::complete(const std::optional<platform::Error>& error) {
    if (completionCallback) completionCallback(candidateBuildingsIds, error);
}

void OBNScansDetectorDownloaderCompleteModel::removeCandidate(const std::string& buildingId) {
    std::erase(candidateBuildingsIds, buildingId);
}

void OBNScansDetectorDownloaderCompleteModel::downloadWithCompletion(Completion completion) {
    if (!completion) return;
    completionCallback = std::move(completion);
    isCancelledDownload = false;
    // Without this, a second run would append to the candidates of the first.
    candidateBuildingsIds.clear();
    auto self = shared_from_this();
    auto refused = repository_->fetchBuildingsWithOptions(
        {},
        [self](const WKRMapping& answer) {
            if (self->isCancelledDownload) return;
            const auto* buildings = OBNMappingValue<WKRList<OBNBuilding>>(answer);
            if (buildings) {
                for (const auto& building : *buildings) {
                    // A null entry or one without an identifier is skipped, since later steps look
                    // buildings up by identifier.
                    const std::string identifier = building ? building->identifier.value_or("") : "";
                    if (!identifier.empty()) self->candidateBuildingsIds.push_back(identifier);
                }
            }
            OBNConsole::write("Orbena >>> Finished bulk download of buildings.");
            // An account without buildings has nothing to download: it completes with no candidates.
            if (self->candidateBuildingsIds.empty()) return self->complete(std::nullopt);
            self->fetchInformation();
        },
        [self](const platform::Error& error) {
            OBNConsole::write(
                "Orbena >>> Failed to bulk download buildings for BLE detector. Building detector can not be started.");
            self->complete(error);
        });
    if (refused) complete(*refused);
}

void OBNScansDetectorDownloaderCompleteModel::fetchInformation() {
    auto self = shared_from_this();
    // Serves as both the success and the failure callback, so a partial answer still moves on with
    // the buildings that did arrive. Errors are only logged.
    auto received = [self](const OBNInfoByBuilding& infos, const std::vector<platform::Error>& errors) {
        if (self->isCancelledDownload) return;
        for (const auto& error : errors) {
            OBNConsole::write("Orbena >>> Error downloading info: " + error.localizedDescription());
        }
        // Loops over a copy because removeCandidate erases from the original list, which would
        // invalidate its iterators. With candidates A, B, C and information for A and C, only B is
        // dropped.
        for (const auto& building : std::vector<std::string>(self->candidateBuildingsIds)) {
            if (infos.count(building) == 0) {
                OBNConsole::write("Orbena >>> Error downloading info for building " + building);
                self->removeCandidate(building);
            }
        }
        OBNConsole::write("Orbena >>> Finished bulk download of all building info");
        self->fetchModels(infos);
    };
    auto refused = repository_->fetchCompleteBuildingInfoForBuildings(
        candidateBuildingsIds, {{OBNCompleteInformationKey, true}, {OBNPreloadImagesKey, false}},
        [received](const OBNInfoByBuilding& infos) { received(infos, {}); }, received);
    if (refused) complete(*refused);
}

void OBNScansDetectorDownloaderCompleteModel::fetchModels(const OBNInfoByBuilding& infos) {
    auto self = shared_from_this();
    auto downloaded = std::make_shared<std::vector<OBNUnprocessedModel>>();
    platform::DispatchGroup group;
    for (const auto& [building, value] : infos) {
        // The pointer form of any_cast yields null for a value of another type instead of
        // throwing; such a building then counts as failed below.
        const auto* record = std::any_cast<std::shared_ptr<OBNInternalBuildingInfo>>(&value);
        const auto info = record ? *record : nullptr;
        const std::optional<std::string> generation = info ? info->modelGenerationDateJsonFormat : std::nullopt;
        // A model that needs no update is not downloaded, but its building stays a candidate and
        // its stored model is still read later.
        if (info && !modelStore_.shouldUpdateModelWithBuildingId(building, generation)) continue;
        auto failed = [self, building] {
            OBNConsole::write("Orbena >>> Error dowloading model for building " + building + ".");
            self->removeCandidate(building);
        };
        if (!info || !info->positioningBuildingInfo) {
            failed();
            continue;
        }
        // Entered before the request starts, so a callback that answers immediately has a matching
        // enter for its leave.
        group.enter();
        auto answered = std::make_shared<bool>(false);
        const bool started = repository_->fetchBuildingModelWithPositioningInfo(
            *info->positioningBuildingInfo,
            [group, answered, downloaded, building, info, generation](const OBNModelArchive& archive) {
                *answered = true;
                downloaded->push_back({building, info->positioningBuildingInfo, archive, generation});
                group.leave();
            },
            [group, answered, failed](const platform::Error&) {
                *answered = true;
                failed();
                group.leave();
            });
        // A request that did not start and has not answered will not leave the group by itself, so
        // it is failed and left here. If a callback already ran, a second leave would unbalance
        // the group.
        if (!started && !*answered) {
            failed();
            group.leave();
        }
    }
    group.notify(platform::DispatchQueue::main(), [self, downloaded] {
        if (self->isCancelledDownload) return;
        OBNConsole::write("Orbena >>> Finished bulk download of all models.");
        // With no new model to store, the database is left untouched and the remaining candidates
        // are answered.
        if (downloaded->empty()) return self->complete(std::nullopt);
        self->processModels(*downloaded);
    });
}

// Stores the downloaded models, then rebuilds the table from the models of all remaining
// candidates. Reading only the new ones would lose the buildings whose models were already
// current, because the clearing removes their rows too.
void OBNScansDetectorDownloaderCompleteModel::processModels(const std::vector<OBNUnprocessedModel>& models) {
    for (const auto& model : models) {
        // The archive owns the file at this path, so the model entry has to stay alive during the
        // call.
        if (!modelStore_.processDownloadedModelWithBuildingIdentifier(model.buildingId, model.archive->path(),
                                                                      model.modelGenerationDateJsonFormat)) {
            OBNConsole::write("Orbena >>> Error processing model for building " + model.buildingId + ".");
            removeCandidate(model.buildingId);
        }
    }
    OBNConsole::write("Orbena >>> Finished bulk processing of all download models.");
    dbManager->clearDatabaseTables();
    modelApsReader->readApsWithCandidateBuildings(candidateBuildingsIds);
    complete(std::nullopt);
}
