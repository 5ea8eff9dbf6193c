/*
 * Ties one model to one coordinator and hands out contexts that share it, so all of them work on
 * the same store. Loading opens the file on the calling thread and reports before it returns.
 */
#include "platform/store/PersistentContainer.h"

#include "platform/foundation/FileLocations.h"

namespace platform {

PersistentContainer::PersistentContainer(std::string name, std::shared_ptr<const ManagedObjectModel> model)
    : name_(std::move(name)), coordinator_(std::make_shared<PersistentStoreCoordinator>(std::move(model))) {}

std::filesystem::path PersistentContainer::defaultDirectoryURL() const {
    return FileLocations::libraryFolder() / "Application Support";
}

void PersistentContainer::loadPersistentStores(
    const std::function<void(const PersistentStoreDescription&, const std::optional<Error>&)>& completion) {
    // The default path is written back, so the completion sees the place really used.
    if (description_.url.empty()) description_.url = defaultDirectoryURL() / (name_ + ".sqlite");
    Error error;
    const bool loaded = coordinator_->addStore(description_.url, &error);
    if (completion) completion(description_, loaded ? std::nullopt : std::optional(error));
}

std::shared_ptr<ManagedObjectContext> PersistentContainer::viewContext() {
    // Without the lock, two threads asking first at the same time could each make a view context.
    std::lock_guard lock(mutex_);
    if (!viewContext_)
        viewContext_ = ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::mainQueue, coordinator_);
    return viewContext_;
}

std::shared_ptr<ManagedObjectContext> PersistentContainer::newBackgroundContext() {
    return ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::privateQueue, coordinator_);
}

}  // namespace platform
