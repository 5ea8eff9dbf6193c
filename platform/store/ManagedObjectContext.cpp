/*
 * Keeps the objects of one store for one queue, at most one object per ID, and tracks those with
 * unsaved changes. objects_ owns them, while pending_ lists the changed ones by raw pointer, so an
 * entry there must not outlive its object. Rows read through the coordinator become objects in
 * materialize, and a fetch combines them with the pending ones. save turns pending_ into one batch
 * for the coordinator and, once it is written, posts the keys in a notification. Contexts that
 * merge saves handle it on their own queue, dropping deleted objects and rereading updated ones.
 */
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreSchema.h"
#include "platform/store/ValueOrder.h"

namespace platform {
namespace {

// Changes of one kind for the did-save notification: entity name -> primary keys.
using SavedKeys = std::map<std::string, Value::Array>;

// The first key of an entity creates its array, so saving keys 3 and 7 of one entity gives one
// entry holding [3, 7].
void note(SavedKeys& kind, const ManagedObjectID& id) { kind[id.entity->name()].push_back(Value(id.primaryKey)); }

// Takes the map by value so the key arrays can be moved out. A kind without changes becomes an
// empty dictionary, not a missing entry.
Value userInfoValue(SavedKeys kind) {
    Value::Dictionary dictionary;
    for (auto& [entity, keys] : kind) dictionary.emplace(entity, Value(std::move(keys)));
    return Value(std::move(dictionary));
}

// Attribute indexes and directions of the sort descriptors; std::invalid_argument for a key that
// is not an attribute of the entity.
std::vector<std::pair<std::size_t, bool>> sortKeys(const EntityDescription& entity,
                                                   const std::vector<SortDescriptor>& sortDescriptors) {
    // Names are resolved once here, so the comparisons during the sort work by index.
    std::vector<std::pair<std::size_t, bool>> keys;
    for (const auto& sort : sortDescriptors) {
        const auto index = entity.attributeIndex(sort.key);
        if (!index)
            throw std::invalid_argument("sort key \"" + sort.key + "\" is not an attribute of " + entity.name());
        keys.emplace_back(*index, sort.ascending);
    }
    return keys;
}

// Sorting here rather than in the query spares the store from copying whole rows into its sorter,
// and places unsaved objects among stored ones alike.
void sortObjects(std::vector<std::shared_ptr<ManagedObject>>& objects,
                 const std::vector<std::pair<std::size_t, bool>>& keys) {
    // The first key that differs decides: with a descending key, 20 against 10 gives order > 0, so
    // 20 comes first. std::sort is not stable, so equal objects fall back to the primary key,
    // which also gives the whole order when there are no sort keys.
    std::sort(objects.begin(), objects.end(), [&](const auto& left, const auto& right) {
        for (const auto& [index, ascending] : keys) {
            const int order = detail::compareValues(left->valueAt(index), right->valueAt(index));
            if (order != 0) return ascending ? order < 0 : order > 0;
        }
        return left->objectID().primaryKey < right->objectID().primaryKey;
    });
}

}  // namespace

// The context has to be owned by a shared_ptr, because attaching objects and observing saves use
// shared_from_this and weak_from_this.
std::shared_ptr<ManagedObjectContext> ManagedObjectContext::make(
    ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type, std::move(coordinator)));
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type,
                                           std::shared_ptr<PersistentStoreCoordinator> coordinator)
    : coordinator_(std::move(coordinator)),
      queue_(type == ConcurrencyType::mainQueue ? DispatchQueue::main()
                                                : DispatchQueue::serial("platform.store.context")) {}

ManagedObjectContext::~ManagedObjectContext() {
    if (saveObserver_) NotificationCenter::defaultCenter().removeObserver(*saveObserver_);
}

void ManagedObjectContext::perform(Task task) { queue_.async(std::move(task)); }

void ManagedObjectContext::performAndWait(const Task& task) { queue_.sync(task); }

// mergesSaves_ is true exactly while saveObserver_ holds a token. The early return keeps it so: no
// second observer is added, and the token is there to dereference when merging is turned off.
void ManagedObjectContext::setAutomaticallyMergesChangesFromParent(bool merges) {
    if (merges == mergesSaves_) return;
    mergesSaves_ = merges;
    auto& center = NotificationCenter::defaultCenter();
    if (!merges) {
        center.removeObserver(*saveObserver_);
        saveObserver_.reset();
        return;
    }
    // A strong pointer in the callback would let the registered observer keep the context alive,
    // and the destructor that removes it would not run.
    std::weak_ptr<ManagedObjectContext> weakSelf = weak_from_this();
    saveObserver_ =
        center.addObserver(kManagedObjectContextDidSaveNotification, nullptr, [weakSelf](const Notification& saved) {
            const auto self = weakSelf.lock();
            const Value* store = self ? saved.userInfo.count("store") ? &saved.userInfo.at("store") : nullptr : nullptr;
            // Passes over saves without a store entry, saves of another store, and this context's
            // own, whose objects save has already brought up to date.
            if (!store || saved.object == self.get() || *store != Value(self->coordinator_->storeIdentifier())) return;
            // The save happened on its context's queue; the merge runs on ours.
            self->queue_.async([weakSelf, saved] {
                // The context may be gone, or merging turned off, between the queueing of this
                // task and its run, so both are checked again.
                const auto context = weakSelf.lock();
                if (context && context->mergesSaves_) context->mergeChanges(saved);
            });
        });
}

// The primary key is drawn at insertion, not at save, so the object's ID is final from the start
// and can key objects_ and relationships before any row exists.
std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName) {
    const EntityDescription* entity = coordinator_->model().entity(entityName);
    if (!entity) throw std::invalid_argument("no entity \"" + std::string(entityName) + "\"");
    auto object = entity->makeObject();
    const ManagedObjectID id{coordinator_.get(), entity, coordinator_->newPrimaryKey(*entity)};
    object->attach(shared_from_this(), id, true);
    objects_.emplace(id, object);
    noteChanged(*object);
    return object;
}

// Nothing reaches the store until save. Null and already deleted objects are ignored; an object of
// another context throws.
void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->isDeleted()) return;
    if (object->managedObjectContext().get() != this)
        throw std::invalid_argument("the object belongs to another context");
    // Marked before the relationships are walked, so cascades that form a ring end: if A cascades
    // to B and B back to A, the second call for A returns at the top.
    object->markDeleted();
    noteChanged(*object);
    const auto& relationships = object->entity().relationships();
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const bool cascade = relationships[i].deleteRule == DeleteRule::cascade;
        if (relationships[i].toMany) {
            // destinationsAt returns a vector of its own, so removing members from the
            // relationship does not disturb this loop.
            for (const auto& member : object->destinationsAt(i)) {
                if (cascade) {
                    deleteObject(member);
                } else {
                    object->removeDestinationAt(i, member);
                }
            }
        } else if (auto destination = object->destinationAt(i)) {
            if (cascade) {
                deleteObject(destination);
            } else {
                object->setDestinationAt(i, nullptr);
            }
        }
    }
    // An object that was never saved has no row to delete. Dropping it now also takes it off
    // pending_; otherwise save would send a delete for a key the store does not have.
    if (object->isInserted()) forget(object->objectID(), true);
}

// Also returns objects marked deleted but not yet saved, so callers that hand objects out must
// test isDeleted themselves.
std::shared_ptr<ManagedObject> ManagedObjectContext::registered(const ManagedObjectID& id) const {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
}

// An object already held is returned untouched and the row's values are ignored, which preserves
// its unsaved changes and keeps one object per ID. The row fills new objects only.
std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const EntityDescription& entity,
                                                                 const StoredRow& row) {
    const ManagedObjectID id{coordinator_.get(), &entity, row.primaryKey};
    if (auto object = registered(id)) return object;
    auto object = entity.makeObject();
    object->attach(shared_from_this(), id, false);
    object->applyStoredRow(row);
    objects_.emplace(id, object);
    return object;
}

// Gives null alike for a deleted object, a foreign ID, a missing row and a failed read;
// existingObject tells these apart through its error.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectFor(const ManagedObjectID& id) {
    if (auto object = registered(id)) return object->isDeleted() ? nullptr : object;
    if (id.store != coordinator_.get() || !id.entity) return nullptr;
    const auto row = coordinator_->fetchRow(*id.entity, id.primaryKey, nullptr);
    return row ? materialize(*id.entity, *row) : nullptr;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObject(const ManagedObjectID& id, Error* error) {
    if (id.store != coordinator_.get() || !id.entity) {
        if (error) *error = storeError(StoreErrorCode::invalidRequest, "the id belongs to another store");
        return nullptr;
    }
    if (auto object = registered(id)) {
        if (!object->isDeleted()) return object;
        if (error) *error = storeError(StoreErrorCode::objectNotFound, "the object was deleted");
        return nullptr;
    }
    const auto row = coordinator_->fetchRow(*id.entity, id.primaryKey, error);
    return row ? materialize(*id.entity, *row) : nullptr;
}

// An empty list means there are no stored members, as for an inserted object, which has no row
// yet; nullopt means the read failed.
std::optional<std::vector<ManagedObjectID>> ManagedObjectContext::storedDestinationIDs(const ManagedObject& object,
                                                                                       std::size_t relationship) {
    std::vector<ManagedObjectID> ids;
    if (object.isInserted()) return ids;
    const auto keys =
        coordinator_->destinationKeys(object.entity(), relationship, object.objectID().primaryKey, nullptr);
    if (!keys) return std::nullopt;
    const EntityDescription* destination = object.entity().relationships()[relationship].destination;
    for (const auto key : *keys) ids.push_back({coordinator_.get(), destination, key});
    return ids;
}

// The flag stops an object from being listed twice, which would make save write it twice, without
// searching the list.
void ManagedObjectContext::noteChanged(ManagedObject& object) {
    if (object.pending_) return;
    object.pending_ = true;
    pending_.push_back(&object);
}

std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::fetch(const FetchRequest<>& request,
                                                                                       Error* error) {
    return fetchObjects(request, error);
}

// nullopt means failure, an empty vector no match. Stored rows supply the unchanged objects and
// pending_ the changed ones. If a stored name "A" was changed here to "B", a fetch for "A" still
// gets the row, but the object is skipped as changed and then fails the predicate on "B".
std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::fetchObjects(
    const FetchRequest<>& request, Error* error) {
    const EntityDescription* entity = coordinator_->model().entity(request.entityName);
    if (!entity) {
        if (error) *error = storeError(StoreErrorCode::invalidRequest, "no entity \"" + request.entityName + "\"");
        return std::nullopt;
    }
    std::vector<std::pair<std::size_t, bool>> keys;
    try {
        keys = sortKeys(*entity, request.sortDescriptors);
    } catch (const std::invalid_argument& invalid) {
        if (error) *error = storeError(StoreErrorCode::invalidRequest, invalid.what());
        return std::nullopt;
    }
    // Tells the coordinator which keys already have an object here; of such a row materialize uses
    // nothing but the key.
    const auto isHeld = [&](std::int64_t key) { return registered({coordinator_.get(), entity, key}) != nullptr; };
    auto rows = coordinator_->fetchRows(*entity, request.predicate, isHeld, error);
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(rows->size());
    for (const auto& row : *rows) {
        const auto object = materialize(*entity, row);
        // Objects changed here are judged by their values here, below.
        if (!object->hasChanges()) objects.push_back(object);
    }
    // Inserted objects can be found only here, as they have no row. Evaluating the predicate on an
    // object may throw, and that becomes an invalidRequest error.
    try {
        for (ManagedObject* object : pending_) {
            if (&object->entity() != entity || object->isDeleted()) continue;
            if (request.predicate && !request.predicate->evaluate(*object)) continue;
            objects.push_back(registered(object->objectID()));
        }
    } catch (const std::invalid_argument& invalid) {
        if (error) *error = storeError(StoreErrorCode::invalidRequest, invalid.what());
        return std::nullopt;
    }
    sortObjects(objects, keys);
    return objects;
}

// Everything goes to the coordinator in one write. If that fails, pending_ and the objects' change
// marks are left as they were, so save can be called again. With nothing pending it succeeds
// without a write or a notification.
bool ManagedObjectContext::save(Error* error) {
    if (pending_.empty()) return true;
    StoreChanges changes;
    SavedKeys inserted, updated, deleted;
    for (ManagedObject* object : pending_) {
        const EntityDescription& entity = object->entity();
        const ManagedObjectID& id = object->objectID();
        // Tested first, since a deleted object may carry other changes too, and those must not be
        // written as an update.
        if (object->isDeleted()) {
            changes.deletes.emplace_back(&entity, id.primaryKey);
            note(deleted, id);
            continue;
        }
        const auto& relationships = entity.relationships();
        StoreChanges::Update update{&entity, id.primaryKey, {}, {}};
        StoredRow row{id.primaryKey, {}, {}};
        // An insert lists the values of all attributes in entity order, so position is the index.
        // An update carries pairs: if only attribute 1 of three changed, it holds just {1, value}.
        for (std::size_t i = 0; i < entity.attributes().size(); ++i) {
            if (object->isInserted()) {
                row.values.push_back(object->valueAt(i));
            } else if (object->hasUnsavedValue(i)) {
                update.values.emplace_back(i, object->valueAt(i));
            }
        }
        for (std::size_t i = 0; i < relationships.size(); ++i) {
            const auto& destination = object->storedDestinationID(i);
            const std::optional<std::int64_t> key = destination ? std::optional(destination->primaryKey) : std::nullopt;
            if (object->isInserted()) {
                // To-many relationships get an empty slot, so that positions in the row still
                // match the relationship indexes.
                row.destinations.push_back(relationships[i].toMany ? std::nullopt : key);
            } else if (!relationships[i].toMany && object->hasUnsavedDestination(i)) {
                update.destinations.emplace_back(i, key);
            }
            // A shared join table is written from the side that names it.
            if (!relationships[i].toMany || !relationships[i].inverse->toMany ||
                detail::joinTable(entity, relationships[i]).sourceColumn != "Z_OWNER") {
                continue;
            }
            // Reached only for many-to-many relationships; a one-to-many link is saved as the
            // destination of its to-one side. The added and removed members are enough, so the
            // relationship need not have been loaded.
            const auto& state = object->toManyState(i);
            for (const auto& member : state.added)
                changes.linksAdded.push_back({&entity, &relationships[i], id.primaryKey, member.primaryKey});
            for (const auto& member : state.removed)
                changes.linksRemoved.push_back({&entity, &relationships[i], id.primaryKey, member.primaryKey});
        }
        if (object->isInserted()) {
            changes.inserts.emplace_back(&entity, std::move(row));
            note(inserted, id);
        } else {
            // An object whose only changes are to-many links still goes in, with empty lists, and
            // is reported as updated.
            changes.updates.push_back(std::move(update));
            note(updated, id);
        }
    }
    if (!coordinator_->write(std::move(changes), error)) return false;

    // The list is emptied first because forget erases from pending_, which would upset a loop over
    // it. The raw pointers stay valid, as objects_ still owns each object until its own turn.
    const std::vector<ManagedObject*> saved = std::exchange(pending_, {});
    for (ManagedObject* object : saved) {
        if (object->isDeleted()) {
            forget(object->objectID(), true);
        } else {
            object->didSave();
        }
    }
    // Posted after the bookkeeping, so observers find this context without the saved changes
    // pending. The sender lets a merging context recognise its own save.
    NotificationCenter::defaultCenter().post(kManagedObjectContextDidSaveNotification, this,
                                             {{"store", Value(coordinator_->storeIdentifier())},
                                              {"inserted", userInfoValue(std::move(inserted))},
                                              {"updated", userInfoValue(std::move(updated))},
                                              {"deleted", userInfoValue(std::move(deleted))}});
    return true;
}

// Does nothing for an ID not held here, which is common when merging another context's deletes.
void ManagedObjectContext::forget(const ManagedObjectID& id, bool deleted) {
    const auto found = objects_.find(id);
    if (found == objects_.end()) return;
    // This copy keeps the object alive once the map entry is gone, for the pending_ search and
    // detach below.
    const std::shared_ptr<ManagedObject> object = found->second;
    objects_.erase(found);
    if (object->pending_) {
        const auto listed = std::find(pending_.begin(), pending_.end(), object.get());
        if (listed != pending_.end()) pending_.erase(listed);
    }
    object->detach(deleted);
}

// Unsaved changes are discarded. Both containers must be cleared together, or pending_ would keep
// pointers to destroyed objects.
void ManagedObjectContext::reset() {
    for (auto& [id, object] : objects_) object->detach(false);
    objects_.clear();
    pending_.clear();
}

// An inserted object has no row to read. If the row is gone the object is forgotten, and after any
// other failure it stays as it is. Forgetting may release the last reference, so the caller must
// hold a shared_ptr during the call.
void ManagedObjectContext::refresh(ManagedObject& object) {
    if (object.isInserted()) return;
    Error error;
    const auto row = coordinator_->fetchRow(object.entity(), object.objectID().primaryKey, &error);
    if (row) {
        object.applyStoredRow(*row);
    } else if (error.code == static_cast<std::int64_t>(StoreErrorCode::objectNotFound)) {
        forget(object.objectID(), true);
    }
}

void ManagedObjectContext::refreshAllObjects() {
    // refresh can erase from objects_, so the loop runs over a copy, which also keeps the objects
    // alive.
    std::vector<std::shared_ptr<ManagedObject>> all;
    all.reserve(objects_.size());
    for (const auto& [id, object] : objects_) all.push_back(object);
    for (const auto& object : all) refresh(*object);
}

// Newly inserted keys are not read; those objects appear with the next fetch. IDs are rebuilt with
// this context's coordinator, so the save may come through another coordinator of the same store.
void ManagedObjectContext::mergeChanges(const Notification& didSave) {
    const auto& info = didSave.userInfo;
    const auto store = info.find("store");
    if (store == info.end() || store->second != Value(coordinator_->storeIdentifier())) return;
    const auto forEachID = [&](const char* kind, const auto& visit) {
        const auto changes = info.find(kind);
        if (changes == info.end() || !changes->second.isDictionary()) return;
        for (const auto& [entityName, keys] : *changes->second.asDictionary()) {
            const EntityDescription* entity = coordinator_->model().entity(entityName);
            if (!entity || !keys.isArray()) continue;
            for (const auto& key : *keys.asArray()) {
                if (key.isInteger()) visit(ManagedObjectID{coordinator_.get(), entity, *key.asInteger()});
            }
        }
    };
    // A delete saved elsewhere wins over unsaved changes here: the object leaves pending_ as well.
    forEachID("deleted", [&](const ManagedObjectID& id) { forget(id, true); });
    // Only objects held here are reread; others will be read fresh when first needed.
    forEachID("updated", [&](const ManagedObjectID& id) {
        if (auto object = registered(id)) refresh(*object);
    });
}

}  // namespace platform
