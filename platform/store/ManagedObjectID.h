#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

class EntityDescription;
class PersistentStoreCoordinator;

// The identity of one stored object, the same in every context of one store: an object handed
// from one context to another is found again through its id. Ids are given when objects are
// inserted and never change.
struct ManagedObjectID {
    const PersistentStoreCoordinator* store = nullptr;
    const EntityDescription* entity = nullptr;
    std::int64_t primaryKey = 0;

    bool operator==(const ManagedObjectID&) const = default;
};

struct ManagedObjectIDHash {
    std::size_t operator()(const ManagedObjectID& id) const {
        return std::hash<std::int64_t>()(id.primaryKey) ^ (std::hash<const void*>()(id.entity) << 1);
    }
};

}  // namespace platform
