#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace platform {

struct PersistentStoreDescription {
    std::filesystem::path url;  // the store file
};

// A model, its store and the contexts over it: the view context on the main queue and
// background contexts on serial queues of their own.
class PersistentContainer {
public:
    PersistentContainer(std::string name, std::shared_ptr<const ManagedObjectModel> model);
    virtual ~PersistentContainer() = default;
    PersistentContainer(const PersistentContainer&) = delete;
    PersistentContainer& operator=(const PersistentContainer&) = delete;

    // The folder of stores without a URL of their own: Library/Application Support.
    virtual std::filesystem::path defaultDirectoryURL() const;

    const std::string& name() const { return name_; }
    const ManagedObjectModel& managedObjectModel() const { return coordinator_->model(); }
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }

    // Set its URL before loading to place the store elsewhere; left empty, loading places it at
    // defaultDirectoryURL() / "<name>.sqlite".
    PersistentStoreDescription& persistentStoreDescription() { return description_; }

    // Opens (or creates) the store and calls the completion once, at once, with the description
    // and the error when it failed. Without a store, fetches and saves fail with an error.
    void loadPersistentStores(
        const std::function<void(const PersistentStoreDescription&, const std::optional<Error>&)>& completion);

    // Made on first use; lives as long as the container.
    std::shared_ptr<ManagedObjectContext> viewContext();
    std::shared_ptr<ManagedObjectContext> newBackgroundContext();

private:
    std::string name_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    PersistentStoreDescription description_;
    std::mutex mutex_;
    std::shared_ptr<ManagedObjectContext> viewContext_;
};

}  // namespace platform
