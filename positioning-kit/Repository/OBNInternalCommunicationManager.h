#pragma once
// Between the kit's internal users and its cloud client: uploads of session recordings and their
// metadata, and the positioning information of one building from the building list.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Communication/OBNNetworkManager.h"
#include "Repository/OBNFileManager.h"
#include "Repository/OBNRequestOptions.h"

class OBNInternalCommunicationManager {
public:
    static std::shared_ptr<OBNInternalCommunicationManager> sharedInstance();
    explicit OBNInternalCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager);

    void uploadZipFile(const WKRData& zip, const std::string& buildingIdentifier,
                       std::function<void(const WKRMapping&)> success, OBNFailureHandler failure);
    void uploadMetadataWithJson(const nlohmann::json& metadata, std::function<void(const WKRMapping&)> success,
                                OBNFailureHandler failure);
    // Success receives {"results": the building's OBNPositioningBuildingInfo}. Answers the refusal, if any.
    std::optional<platform::Error> fetchPositioningInfoOfBuilding(const std::string& buildingIdentifier,
                                                                  const OBNOptions& options,
                                                                  std::function<void(const WKRMapping&)> success,
                                                                  OBNFailureHandler failure);

private:
    std::shared_ptr<OBNNetworkManager> networkManager_;
    std::shared_ptr<OBNFileManager> fileManager_;
};
