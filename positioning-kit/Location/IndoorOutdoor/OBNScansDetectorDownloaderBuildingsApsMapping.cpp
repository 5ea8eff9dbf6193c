/*
 * Fetches the mapping, hands it to background processing for storage, and calls the completion
 * once storage answers. Cancelling stops nothing in flight: the flag is read when the network
 * answer arrives, and a cancelled or destroyed downloader then drops it without calling the
 * completion.
 */
#include "Location/IndoorOutdoor/OBNScansDetectorDownloaderBuildingsApsMapping.h"

void OBNScansDetectorDownloaderBuildingsApsMapping::downloadWithCompletion(Completion completion) {
    if (!completion) return;
    isCancelledDownload = false;
    std::weak_ptr<OBNScansDetectorDownloaderBuildingsApsMapping> weakSelf = weak_from_this();
    repository_->fetchBuildingModelAps({}, [weakSelf, completion](const std::optional<WKRBuildingsAps>& mapping,
                                                                  const std::optional<platform::Error>& error) {
        auto self = weakSelf.lock();
        if (!self || self->isCancelledDownload) return;
        OBNPostNetworkBackgroundProcessing::sharedManager()->storeBuildingModelApsNetworkResult(
            mapping, error,
            [completion](const std::optional<std::vector<std::string>>& buildings,
                         const std::optional<platform::Error>& stored) {
                // A missing building list becomes an empty one, with the storage error, if there
                // is one, passed along.
                completion(buildings.value_or(std::vector<std::string>{}), stored);
            });
    });
}
