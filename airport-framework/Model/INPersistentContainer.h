#pragma once
// The product's store container: the platform's, with the store folder written to the console.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/PersistentContainer.h"

namespace palvexa {

class INPersistentContainer : public platform::PersistentContainer {
public:
    INPersistentContainer(std::string name, std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel);

    std::filesystem::path defaultDirectoryURL() const override;
};

}  // namespace palvexa
