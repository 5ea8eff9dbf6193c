/*
 * Fetches the building list through a wrapper kept for reuse, and joins its separate success and
 * error callbacks into one completion.
 */
#include "Location/BuildingDetection/OBNGPSDetectorDownloader.h"

void OBNGPSDetectorDownloader::downloadWithCompletion(Completion completion) {
    if (!completion) return;
    if (!communicationWrapper) communicationWrapper = std::make_shared<OBNRetryFetchCommunicationWrapper>(repository_);
    communicationWrapper->fetchBuildingsWithOptions(
        {},
        [completion](const WKRMapping& answer) {
            // An answer without a building list completes as an empty list and no error, so
            // callers can't tell it from an empty account.
            const auto* buildings = OBNMappingValue<WKRList<OBNBuilding>>(answer);
            completion(buildings ? *buildings : WKRList<OBNBuilding>{}, std::nullopt);
        },
        [completion](const platform::Error& error) { completion({}, error); }, 1);
}

void OBNGPSDetectorDownloader::cancelDownload() {
    if (communicationWrapper) communicationWrapper->stop();
}
