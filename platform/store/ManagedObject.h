#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

class ManagedObjectContext;
struct StoredRow;

// One object of an entity, held by one context and used only on that context's queue.
// Entity classes derive from it and name their properties with the typed members of
// ManagedProperties.h. Relationships with an inverse keep both sides in step at once.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    explicit ManagedObject(const EntityDescription& entity);
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return entity_; }
    const ManagedObjectID& objectID() const { return id_; }
    // None once the object's deletion is saved, after the context's reset, or when the context is gone.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }

    bool isInserted() const { return inserted_; }
    bool isDeleted() const { return deleted_; }
    bool isUpdated() const { return changed_ && !inserted_ && !deleted_; }
    bool hasChanges() const { return changed_ || inserted_ || deleted_; }

    // Attributes by name. value() throws std::invalid_argument for a name that is no attribute.
    const Value& value(std::string_view attribute) const;
    // False, writing nothing, when the name is no attribute or the value does not fit its type
    // (integers take integers and flags, floats any number, flags only flags). Null clears the
    // attribute: absent for texts and data, 0 or false for the others.
    [[nodiscard]] bool setValue(std::string_view attribute, const Value& value);
    // The attribute at the end of a path through to-one relationships ("airport.icao"); null when
    // a relationship on the way is empty. Throws std::invalid_argument for a path the entity lacks.
    Value valueForKeyPath(std::string_view keyPath) const;

    // By index into the entity's attributes and relationships; the typed properties use these.
    // Relationship calls throw std::invalid_argument for the wrong kind of relationship and for an
    // object of another context.
    const Value& valueAt(std::size_t attribute) const;
    [[nodiscard]] bool setValueAt(std::size_t attribute, const Value& value);
    std::shared_ptr<ManagedObject> destinationAt(std::size_t relationship) const;
    void setDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object);
    std::vector<std::shared_ptr<ManagedObject>> destinationsAt(std::size_t relationship) const;
    void addDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object);
    void removeDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object);

private:
    friend class ManagedObjectContext;

    // A to-many relationship is read from the store on first use; until then only the members
    // added and removed here are known.
    struct ToManyState {
        bool loaded = false;
        std::vector<ManagedObjectID> members;
        std::vector<ManagedObjectID> added;
        std::vector<ManagedObjectID> removed;
    };

    const RelationshipDescription& relationshipAt(std::size_t index, bool toMany) const;
    std::size_t inverseIndex(const RelationshipDescription& relationship) const;
    void checkSameContext(const ManagedObject& other) const;
    void ensureLoaded(std::size_t relationship) const;
    void noteChanged();

    // One side only; the public calls keep the inverse in step.
    void rawSetDestination(std::size_t relationship, std::optional<ManagedObjectID> id);
    void rawAdd(std::size_t relationship, const ManagedObjectID& id);
    void rawRemove(std::size_t relationship, const ManagedObjectID& id);
    void forget(std::size_t relationship, const ManagedObjectID& id);

    // Called by the context.
    void attach(const std::shared_ptr<ManagedObjectContext>& context, const ManagedObjectID& id, bool inserted);
    void detach(bool deleted);
    // Takes the stored values, keeping the ones changed here; to-many relationships are read again.
    void applyStoredRow(const StoredRow& row);
    void markDeleted() { deleted_ = true; }
    void didSave();
    bool hasUnsavedValue(std::size_t attribute) const { return changedValues_[attribute]; }
    bool hasUnsavedDestination(std::size_t relationship) const { return changedToOne_[relationship]; }
    const std::optional<ManagedObjectID>& storedDestinationID(std::size_t relationship) const {
        return toOne_[relationship];
    }
    const ToManyState& toManyState(std::size_t relationship) const { return toMany_[relationship]; }

    const EntityDescription& entity_;
    ManagedObjectID id_;
    std::weak_ptr<ManagedObjectContext> context_;
    std::vector<Value> values_;
    std::vector<bool> changedValues_;
    std::vector<std::optional<ManagedObjectID>> toOne_;
    std::vector<bool> changedToOne_;
    mutable std::vector<ToManyState> toMany_;
    bool inserted_ = false;
    bool deleted_ = false;
    bool changed_ = false;
    bool pending_ = false;  // listed among the context's objects with unsaved changes
};

}  // namespace platform
