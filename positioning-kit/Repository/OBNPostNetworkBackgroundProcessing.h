#pragma once
// Stores a downloaded buildings-to-access-points mapping in the access-point database on a
// background queue, one mapping at a time, and answers on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NetworkRest/WKRParser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

class OBNPostNetworkBackgroundProcessing {
public:
    static std::shared_ptr<OBNPostNetworkBackgroundProcessing> sharedManager();

    // Completes with the stored building identifiers, or with the download's error, the
    // mapping-download error when there is no mapping, or an error when the database refused it.
    void storeBuildingModelApsNetworkResult(
        const std::optional<WKRBuildingsAps>& result, const std::optional<platform::Error>& downloadError,
        std::function<void(const std::optional<std::vector<std::string>>&, const std::optional<platform::Error>&)>
            completion);

    const platform::DispatchQueue& backgroundQueue() const { return backgroundQueue_; }

private:
    OBNPostNetworkBackgroundProcessing();
    platform::DispatchQueue backgroundQueue_;
};
