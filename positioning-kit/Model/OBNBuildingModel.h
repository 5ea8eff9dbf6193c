#pragma once
// A building's positioning model as a cloud record: where its archive can be downloaded.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNBuildingModel : public OBNResource {
public:
    OBNBuildingModel(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                     std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields,
                     std::shared_ptr<OBNURL> modelURL)
        : OBNResource(std::move(identifier), createdAt, updatedAt, std::move(customFields)),
          modelURL(std::move(modelURL)) {}

    std::shared_ptr<OBNURL> modelURL;
};
