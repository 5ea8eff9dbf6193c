#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/store/Predicate.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

namespace detail {
class SqliteDatabase;
}

// One stored object as read from the store.
struct StoredRow {
    std::int64_t primaryKey = 0;
    std::vector<Value> values;                              // one per attribute
    std::vector<std::optional<std::int64_t>> destinations;  // one per relationship; to-one ones only
};

// Everything one save writes, in one transaction.
struct StoreChanges {
    struct Update {
        const EntityDescription* entity = nullptr;
        std::int64_t primaryKey = 0;
        std::vector<std::pair<std::size_t, Value>> values;
        std::vector<std::pair<std::size_t, std::optional<std::int64_t>>> destinations;
    };
    // A member added to or removed from a relationship whose inverse is to-many too.
    struct Link {
        const EntityDescription* entity = nullptr;
        const RelationshipDescription* relationship = nullptr;
        std::int64_t source = 0;
        std::int64_t destination = 0;
    };
    std::vector<std::pair<const EntityDescription*, StoredRow>> inserts;
    std::vector<Update> updates;
    std::vector<Link> linksAdded;
    std::vector<Link> linksRemoved;
    std::vector<std::pair<const EntityDescription*, std::int64_t>> deletes;
};

// The store behind every context of a container: one SQLite file, reached through one connection
// that the coordinator guards, so contexts on several queues may call it at once.
class PersistentStoreCoordinator {
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel& model() const { return *model_; }

    // Opens the SQLite file, creating it and its folder when missing, and adds the tables, columns
    // and indexes the model has and the file lacks. Only one store per coordinator.
    bool addStore(const std::filesystem::path& file, Error* error = nullptr);
    bool hasStore() const;
    // A random identifier of the store file, kept in the file.
    std::string storeIdentifier() const;

    // A new object's key: never given twice by this coordinator, never one the store holds.
    std::int64_t newPrimaryKey(const EntityDescription& entity);

    // The rows matching the predicate, in no set order. A row whose key `isHeld` answers true for
    // comes with its key only: the caller has its object already.
    std::optional<std::vector<StoredRow>> fetchRows(const EntityDescription& entity,
                                                    const std::optional<Predicate>& predicate,
                                                    const std::function<bool(std::int64_t)>& isHeld, Error* error);
    std::optional<StoredRow> fetchRow(const EntityDescription& entity, std::int64_t primaryKey, Error* error);
    // The keys of the objects a to-many relationship of a stored object reaches, as stored.
    std::optional<std::vector<std::int64_t>> destinationKeys(const EntityDescription& entity, std::size_t relationship,
                                                             std::int64_t primaryKey, Error* error);
    // All or nothing: on failure nothing of the changes is in the store.
    bool write(StoreChanges changes, Error* error);

private:
    bool requireStore(Error* error) const;
    bool addMissingColumns(std::string& message);
    bool loadIdentityAndKeys(std::string& message);
    bool writeAll(StoreChanges& changes);

    std::shared_ptr<const ManagedObjectModel> model_;
    mutable std::mutex mutex_;
    std::unique_ptr<detail::SqliteDatabase> database_;
    std::string identifier_;
    std::map<const EntityDescription*, std::int64_t> lastKeys_;
};

}  // namespace platform
