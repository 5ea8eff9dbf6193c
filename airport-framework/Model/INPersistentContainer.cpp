/*
 * Passes construction straight to the platform container and overrides the store folder lookup
 * alone, which returns the platform's own folder unchanged after writing its path to the console.
 */
#include "Model/INPersistentContainer.h"

#include "Common/Console.h"

namespace palvexa {

INPersistentContainer::INPersistentContainer(std::string name,
                                             std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel)
    : PersistentContainer(std::move(name), std::move(managedObjectModel)) {}

std::filesystem::path INPersistentContainer::defaultDirectoryURL() const {
    auto folder = PersistentContainer::defaultDirectoryURL();
    Console::write(folder.string());
    return folder;
}

}  // namespace palvexa
