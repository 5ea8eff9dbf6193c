/*
 * Moves the storing of a downloaded mapping off the caller's thread and brings the outcome back on
 * the main queue. The one shared object owns a serial queue, so mappings are stored in the order
 * they were submitted. Failures share one path, which logs and then completes.
 */
#include "Repository/OBNPostNetworkBackgroundProcessing.h"

#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Repository/OBNRepositoryErrors.h"

std::shared_ptr<OBNPostNetworkBackgroundProcessing> OBNPostNetworkBackgroundProcessing::sharedManager() {
    // The constructor is private, so std::make_shared could not reach it; new is called here,
    // inside the class, instead.
    static const std::shared_ptr<OBNPostNetworkBackgroundProcessing> shared(new OBNPostNetworkBackgroundProcessing());
    return shared;
}

OBNPostNetworkBackgroundProcessing::OBNPostNetworkBackgroundProcessing()
    : backgroundQueue_(platform::DispatchQueue::serial("OBNPostNetwork Background Queue")) {}

void OBNPostNetworkBackgroundProcessing::storeBuildingModelApsNetworkResult(
    const std::optional<WKRBuildingsAps>& result, const std::optional<platform::Error>& downloadError,
    std::function<void(const std::optional<std::vector<std::string>>&, const std::optional<platform::Error>&)>
        completion) {
    // Everything is captured by value because the caller's references may be gone when the block
    // runs.
    backgroundQueue_.async([result, downloadError, completion] {
        auto fail = [completion](const platform::Error& error) {
            platform::onMain([completion, error] {
                OBNConsole::write("Orbena >> Error downloading mapping buildings-aps");
                if (completion) completion(std::nullopt, error);
            });
        };
        // A download error is reported even if a mapping came along, and neither of these two
        // failures touches the database.
        if (downloadError) return fail(*downloadError);
        if (!result) return fail(OBNCommunicationErrorFactory::createBuildingApsMappingError());
        std::vector<std::string> buildings;
        for (const auto& [building, accessPoints] : *result) buildings.push_back(building);
        // A mapping the database did not take is reported, not announced as stored.
        if (!OBNDBManager().storeInDatabaseBuildindApsMapping(*result, true)) {
            return fail(OBNRepositoryErrors::repositoryError("Error storing building-aps mapping"));
        }
        platform::onMain([completion, buildings] {
            OBNConsole::write("Orbena >> Finished downloading mapping buildings-aps");
            if (completion) completion(buildings, std::nullopt);
        });
    });
}
