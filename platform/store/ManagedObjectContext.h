#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/StoreError.h"

namespace platform {

class PersistentStoreCoordinator;
struct StoredRow;

// Posted by a context after each successful save, on the saving queue, with the context as
// object. User info: "store" (the store identifier) and "inserted", "updated", "deleted", each a
// dictionary from entity name to the list of primary keys.
inline constexpr const char* kManagedObjectContextDidSaveNotification = "platform.managedObjectContextDidSave";

// A scratch pad of objects over the store. Each context has its queue (the main queue, or a
// serial queue of its own) and is used only there, through perform and performAndWait, and so
// are its objects. A context holds one object per stored object: every fetch and relationship
// gives the same one. Changes stay in the context until save writes them in one transaction.
class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    enum class ConcurrencyType { mainQueue, privateQueue };

    static std::shared_ptr<ManagedObjectContext> make(ConcurrencyType type,
                                                      std::shared_ptr<PersistentStoreCoordinator> coordinator);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    const DispatchQueue& queue() const { return queue_; }
    // Runs the block later on the context's queue; blocks run in the order they were given.
    void perform(Task task);
    // Runs the block on the context's queue and waits for it (in place when already there).
    void performAndWait(const Task& task);

    // When on, other contexts' saves to the same store are merged in, on this context's queue.
    bool automaticallyMergesChangesFromParent() const { return mergesSaves_; }
    void setAutomaticallyMergesChangesFromParent(bool merges);

    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }

    std::shared_ptr<ManagedObject> insertNewObject(std::string_view entityName);
    template <typename T>
    std::shared_ptr<T> insertNewObject() {
        return std::static_pointer_cast<T>(insertNewObject(T::entityName));
    }
    // Marks the object deleted; its relationships follow their delete rules at once. An object
    // never saved simply leaves the context.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    // The objects matching the request, including this context's unsaved inserts and changes and
    // without its unsaved deletions. Nothing, with `error` filled, when the store fails or the
    // request names what the entity does not have.
    std::optional<std::vector<std::shared_ptr<ManagedObject>>> fetch(const FetchRequest<>& request,
                                                                     Error* error = nullptr);
    template <typename T>
    std::optional<std::vector<std::shared_ptr<T>>> fetch(const FetchRequest<T>& request, Error* error = nullptr);

    // This context's object for an id of any context of the same store; nothing (with `error`)
    // when no such object is stored or it was deleted here.
    std::shared_ptr<ManagedObject> existingObject(const ManagedObjectID& id, Error* error = nullptr);

    bool hasChanges() const { return !pending_.empty(); }
    // Writes every change in one transaction. On failure nothing is written and every change
    // stays pending here, to be saved again.
    bool save(Error* error = nullptr);
    // Forgets every object and change; objects handed out before keep their values but no longer
    // belong to the context.
    void reset();
    // Reads every object's stored values again, keeping the values changed here.
    void refreshAllObjects();
    // Takes in another context's save, given its did-save notification.
    void mergeChanges(const Notification& didSave);

private:
    friend class ManagedObject;

    ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator);

    std::shared_ptr<ManagedObject> registered(const ManagedObjectID& id) const;
    std::shared_ptr<ManagedObject> materialize(const EntityDescription& entity, const StoredRow& row);
    // The object for an id, read from the store when not held yet; none when deleted or missing.
    std::shared_ptr<ManagedObject> objectFor(const ManagedObjectID& id);
    std::optional<std::vector<ManagedObjectID>> storedDestinationIDs(const ManagedObject& object,
                                                                     std::size_t relationship);
    void noteChanged(ManagedObject& object);
    void refresh(ManagedObject& object);
    void forget(const ManagedObjectID& id, bool deleted);
    std::optional<std::vector<std::shared_ptr<ManagedObject>>> fetchObjects(const FetchRequest<>& request,
                                                                            Error* error);

    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    DispatchQueue queue_;
    std::unordered_map<ManagedObjectID, std::shared_ptr<ManagedObject>, ManagedObjectIDHash> objects_;
    std::vector<ManagedObject*> pending_;  // objects with unsaved changes, in the order they changed
    bool mergesSaves_ = false;
    std::optional<ObserverToken> saveObserver_;
};

template <typename T>
std::optional<std::vector<std::shared_ptr<T>>> ManagedObjectContext::fetch(const FetchRequest<T>& request,
                                                                           Error* error) {
    auto objects = fetchObjects(FetchRequest<>{request.entityName, request.predicate, request.sortDescriptors}, error);
    if (!objects) return std::nullopt;
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(objects->size());
    for (auto& object : *objects) {
        auto cast = std::dynamic_pointer_cast<T>(std::move(object));
        if (!cast) {
            if (error) *error = storeError(StoreErrorCode::invalidRequest, "the entity's objects are of another class");
            return std::nullopt;
        }
        typed.push_back(std::move(cast));
    }
    return typed;
}

}  // namespace platform
