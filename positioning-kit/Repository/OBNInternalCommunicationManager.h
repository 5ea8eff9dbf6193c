#pragma once
// Between the kit's internal users and its cloud client: uploads of session recordings and their
// metadata, the positioning information of one building from the building list, and the positioning
// description of one building through the repository.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Communication/OBNNetworkManager.h"
#include "Model/OBNBuildingPositioning.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNFileManager.h"
#include "Repository/OBNRequestOptions.h"

class OBNInternalCommunicationManager {
public:
    static std::shared_ptr<OBNInternalCommunicationManager> sharedInstance();
    // Without a repository, one over the same network manager.
    explicit OBNInternalCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager,
                                             std::shared_ptr<OBNCommunicationManager> repository = nullptr);

    void uploadZipFile(const WKRData& zip, const std::string& buildingIdentifier,
                       std::function<void(const WKRMapping&)> success, OBNFailureHandler failure);
    void uploadMetadataWithJson(const nlohmann::json& metadata, std::function<void(const WKRMapping&)> success,
                                OBNFailureHandler failure);
    // Success receives {"results": the building's OBNPositioningBuildingInfo}. Answers the refusal, if any.
    std::optional<platform::Error> fetchPositioningInfoOfBuilding(const std::string& buildingIdentifier,
                                                                  const OBNOptions& options,
                                                                  std::function<void(const WKRMapping&)> success,
                                                                  OBNFailureHandler failure);
    using PositioningCompletion =
        std::function<void(std::shared_ptr<OBNBuildingPositioning>, const std::optional<platform::Error>&)>;
    // The building, its server and its model from the older building information. False, with no call
    // back, without a completion or for an identifier that is not a number.
    bool fetchPositioningInfoOfBuilding(const std::string& buildingIdentifier, PositioningCompletion completion);

private:
    std::shared_ptr<OBNNetworkManager> networkManager_;
    std::shared_ptr<OBNFileManager> fileManager_;
    std::shared_ptr<OBNCommunicationManager> repository_;
};
