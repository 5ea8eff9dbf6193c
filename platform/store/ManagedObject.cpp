/*
 * Holds one object's attribute values and relationships, and tracks what changed since the last
 * save. Relationships are kept as object IDs and resolved through the context, which is held
 * weakly, so a detached object keeps its values but reaches no others. The public relationship
 * setters update both ends; the raw ones change one end and must be called in pairs. To-many
 * members are read from the store on first use and merged with the additions and removals recorded
 * meanwhile.
 */
#include "platform/store/ManagedObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/store/KeyPaths.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace platform {
namespace {

// What a new object starts with and what setting null stores: zero or false for numbers and flags,
// null for text and data.
Value defaultValue(AttributeType type) {
    switch (type) {
        case AttributeType::integer:
            return Value(std::int64_t{0});
        case AttributeType::floatingPoint:
            return Value(0.0);
        case AttributeType::flag:
            return Value(false);
        case AttributeType::text:
        case AttributeType::data:
            return Value();
    }
    return Value();
}

// The value as the attribute holds it, or nothing when it does not fit.
std::optional<Value> fitted(AttributeType type, const Value& value) {
    if (value.isNull()) return defaultValue(type);
    switch (type) {
        case AttributeType::integer:
            // A flag is taken as an integer, true becoming 1; a floating-point number is refused
            // rather than cut.
            if (value.isInteger() || value.isBool()) return Value(*value.numberAsInteger());
            return std::nullopt;
        case AttributeType::floatingPoint:
            if (value.isNumber()) return Value(*value.numberAsDouble());
            return std::nullopt;
        case AttributeType::flag:
            // Stricter than the numeric types: the integer 1 is not accepted as true.
            if (value.isBool()) return value;
            return std::nullopt;
        case AttributeType::text:
            if (value.isString()) return value;
            return std::nullopt;
        case AttributeType::data:
            if (value.isData()) return value;
            return std::nullopt;
    }
    return std::nullopt;
}

bool contains(const std::vector<ManagedObjectID>& ids, const ManagedObjectID& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool erase(std::vector<ManagedObjectID>& ids, const ManagedObjectID& id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return false;
    ids.erase(found);
    return true;
}

}  // namespace

// The vectors run parallel to the entity's attributes and relationships, so a position in the
// description is valid in all of the matching ones.
ManagedObject::ManagedObject(const EntityDescription& entity)
    : entity_(entity),
      changedValues_(entity.attributes().size(), false),
      toOne_(entity.relationships().size()),
      changedToOne_(entity.relationships().size(), false),
      toMany_(entity.relationships().size()) {
    values_.reserve(entity.attributes().size());
    for (const auto& attribute : entity.attributes()) values_.push_back(defaultValue(attribute.type));
}

const Value& ManagedObject::value(std::string_view attribute) const {
    const auto index = entity_.attributeIndex(attribute);
    if (!index)
        throw std::invalid_argument("\"" + std::string(attribute) + "\" is not an attribute of " + entity_.name());
    return values_[*index];
}

// An unknown attribute gives false here, whereas reading one throws.
bool ManagedObject::setValue(std::string_view attribute, const Value& value) {
    const auto index = entity_.attributeIndex(attribute);
    return index && setValueAt(*index, value);
}

// Follows to-one steps from object to object. A missing destination anywhere on the way gives
// null, not an error; a bad path or a to-many step throws.
Value ManagedObject::valueForKeyPath(std::string_view keyPath) const {
    const auto path = detail::resolveKeyPath(entity_, keyPath);
    if (path.crossesToMany) {
        throw std::invalid_argument("\"" + std::string(keyPath) + "\" crosses a to-many relationship");
    }
    std::shared_ptr<const ManagedObject> object = shared_from_this();
    for (const auto& step : path.steps) {
        object = object->destinationAt(step.index);
        if (!object) return Value();
    }
    return object->values_[path.attributeIndex];
}

const Value& ManagedObject::valueAt(std::size_t attribute) const { return values_.at(attribute); }

bool ManagedObject::setValueAt(std::size_t attribute, const Value& value) {
    auto fit = fitted(entity_.attributes().at(attribute).type, value);
    if (!fit) return false;
    // Setting an equal value succeeds without marking the object changed. The comparison is with
    // the fitted value, so null set on an integer that is already 0 changes nothing.
    if (values_[attribute] == *fit) return true;
    values_[attribute] = std::move(*fit);
    changedValues_[attribute] = true;
    noteChanged();
    return true;
}

// Guards the to-one and to-many accessors against each other's relationships; a position out of
// range throws as well.
const RelationshipDescription& ManagedObject::relationshipAt(std::size_t index, bool toMany) const {
    const RelationshipDescription& relationship = entity_.relationships().at(index);
    if (relationship.toMany != toMany) {
        throw std::invalid_argument(entity_.name() + "." + relationship.name + " is " +
                                    (relationship.toMany ? "to-many" : "to-one"));
    }
    return relationship;
}

// The inverse's position is its distance from the start of the destination's relationships, so the
// pointer must be set and must point into that very vector.
std::size_t ManagedObject::inverseIndex(const RelationshipDescription& relationship) const {
    return static_cast<std::size_t>(relationship.inverse - relationship.destination->relationships().data());
}

// Two objects without a context are refused too, as their IDs could not be resolved.
void ManagedObject::checkSameContext(const ManagedObject& other) const {
    const auto mine = context_.lock();
    if (!mine || mine != other.context_.lock()) {
        throw std::invalid_argument("objects of different contexts (or of none) cannot be related");
    }
}

// Null when nothing is set, when the context is gone, or when the context gives no object for the
// ID.
std::shared_ptr<ManagedObject> ManagedObject::destinationAt(std::size_t relationship) const {
    relationshipAt(relationship, false);
    const auto& id = toOne_[relationship];
    const auto context = context_.lock();
    if (!id || !context) return nullptr;
    return context->objectFor(*id);
}

// Moves both ends together. Taking a child from parent P1 to P2 removes it from P1's members, adds
// it to P2's, and then points the child at P2.
void ManagedObject::setDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription& description = relationshipAt(relationship, false);
    if (object) checkSameContext(*object);
    const std::optional<ManagedObjectID> newID = object ? std::optional(object->id_) : std::nullopt;
    // Also covers clearing what is already empty; neither end is touched or marked changed.
    if (toOne_[relationship] == newID) return;
    if (description.inverse) {
        const std::size_t inverse = inverseIndex(description);
        if (auto previous = destinationAt(relationship)) previous->forget(inverse, id_);
        if (object) {
            // In the one-to-one case the former partner is of the same entity as this object, so
            // the same relationship position applies to it.
            if (description.inverse->toMany) {
                object->rawAdd(inverse, id_);
            } else {
                // One to one: the object's former partner lets go of it.
                if (auto former = object->destinationAt(inverse)) former->rawSetDestination(relationship, std::nullopt);
                object->rawSetDestination(inverse, id_);
            }
        }
    }
    // Comes last, because finding the previous partner above still needs the old ID.
    rawSetDestination(relationship, newID);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::destinationsAt(std::size_t relationship) const {
    relationshipAt(relationship, true);
    std::vector<std::shared_ptr<ManagedObject>> objects;
    const auto context = context_.lock();
    if (!context) return objects;
    ensureLoaded(relationship);
    const std::vector<ManagedObjectID> members = toMany_[relationship].members;  // resolving may load more
    for (const auto& id : members) {
        // IDs the context gives no object for are left out, so the result can be shorter than the
        // member list.
        if (auto object = context->objectFor(id)) objects.push_back(std::move(object));
    }
    return objects;
}

void ManagedObject::addDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription& description = relationshipAt(relationship, true);
    if (!object) throw std::invalid_argument("cannot add nothing to " + entity_.name() + "." + description.name);
    checkSameContext(*object);
    const std::size_t inverse = inverseIndex(description);
    // With a to-one inverse the change goes through the other object's setter, which also takes it
    // away from its earlier owner; adding here alone would leave it in two owners' members.
    if (!description.inverse->toMany) {
        object->setDestinationAt(inverse, shared_from_this());
        return;
    }
    // Many to many: neither side has an earlier partner to release, so each just gains the other.
    rawAdd(relationship, object->id_);
    object->rawAdd(inverse, id_);
}

void ManagedObject::removeDestinationAt(std::size_t relationship, const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription& description = relationshipAt(relationship, true);
    if (!object) return;
    checkSameContext(*object);
    const std::size_t inverse = inverseIndex(description);
    if (!description.inverse->toMany) {
        // Only when the object still points here; otherwise removing it from this owner would cut
        // its link to another.
        if (object->toOne_[inverse] == id_) object->setDestinationAt(inverse, nullptr);
        return;
    }
    rawRemove(relationship, object->id_);
    object->rawRemove(inverse, id_);
}

// Builds the member list from the stored IDs and the unsaved edits: stored 1, 2, 3 with 2 removed
// and 4 added gives 1, 3, 4. An added ID that is already stored is not listed twice.
void ManagedObject::ensureLoaded(std::size_t relationship) const {
    ToManyState& state = toMany_[relationship];
    if (state.loaded) return;
    const auto context = context_.lock();
    if (!context) return;
    auto stored = context->storedDestinationIDs(*this, relationship);
    if (!stored) return;  // the store failed: try again on the next read
    state.members.clear();
    for (const auto& id : *stored) {
        if (!contains(state.removed, id)) state.members.push_back(id);
    }
    for (const auto& id : state.added) {
        if (!contains(state.members, id)) state.members.push_back(id);
    }
    state.loaded = true;
}

// The object's own mark is set even without a context; with one, the context is told as well.
void ManagedObject::noteChanged() {
    changed_ = true;
    if (auto context = context_.lock()) context->noteChanged(*this);
}

void ManagedObject::rawSetDestination(std::size_t relationship, std::optional<ManagedObjectID> id) {
    if (toOne_[relationship] == id) return;
    toOne_[relationship] = id;
    changedToOne_[relationship] = true;
    noteChanged();
}

// Works without reading the store: an unloaded list just records the addition, and the merge on
// first read puts it in place.
void ManagedObject::rawAdd(std::size_t relationship, const ManagedObjectID& id) {
    ToManyState& state = toMany_[relationship];
    if (state.loaded) {
        if (contains(state.members, id)) return;
        state.members.push_back(id);
    }
    // Adding back an ID whose removal was recorded cancels the removal instead of recording an
    // addition, so the two lists never share an ID through this path.
    if (!erase(state.removed, id) && !contains(state.added, id)) state.added.push_back(id);
    noteChanged();
}

void ManagedObject::rawRemove(std::size_t relationship, const ManagedObjectID& id) {
    ToManyState& state = toMany_[relationship];
    // A loaded list knows its members, so removing a stranger does nothing; an unloaded one cannot
    // tell and records the removal.
    if (state.loaded && !erase(state.members, id)) return;
    // The mirror of adding: an unsaved addition is simply taken back, and only otherwise is a
    // removal recorded.
    if (!erase(state.added, id) && !contains(state.removed, id)) state.removed.push_back(id);
    noteChanged();
}

// Lets go of one partner from the other end; a to-one side that already points elsewhere is left
// alone.
void ManagedObject::forget(std::size_t relationship, const ManagedObjectID& id) {
    if (entity_.relationships()[relationship].toMany) {
        rawRemove(relationship, id);
    } else if (toOne_[relationship] == id) {
        rawSetDestination(relationship, std::nullopt);
    }
}

void ManagedObject::attach(const std::shared_ptr<ManagedObjectContext>& context, const ManagedObjectID& id,
                           bool inserted) {
    context_ = context;
    id_ = id;
    inserted_ = inserted;
    // A new object has no stored members to read.
    if (inserted) {
        // Marking the empty lists as loaded keeps the first read from asking the store about an
        // object it does not have yet.
        for (auto& state : toMany_) state.loaded = true;
    }
}

void ManagedObject::detach(bool deleted) {
    context_.reset();
    // Once deleted, an object stays so, even if it is detached again for another reason.
    deleted_ = deleted_ || deleted;
    pending_ = false;
}

// Takes in the store's row without losing unsaved edits: changed attributes and to-one links keep
// their present values.
void ManagedObject::applyStoredRow(const StoredRow& row) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (!changedValues_[i]) values_[i] = row.values[i];
    }
    const auto& relationships = entity_.relationships();
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        if (relationships[i].toMany) {
            // Forces a new read of the members next time; the recorded additions and removals are
            // kept and merged in again then.
            toMany_[i].loaded = false;
            toMany_[i].members.clear();
        } else if (!changedToOne_[i]) {
            // The row holds a bare key; the store is this object's own and the entity is the
            // relationship's destination.
            toOne_[i] =
                row.destinations[i]
                    ? std::optional(ManagedObjectID{id_.store, relationships[i].destination, *row.destinations[i]})
                    : std::nullopt;
        }
    }
}

// The present state becomes the saved one. Loaded member lists stay as they are, since they
// already contain the additions and lack the removals whose records are dropped here.
void ManagedObject::didSave() {
    std::fill(changedValues_.begin(), changedValues_.end(), false);
    std::fill(changedToOne_.begin(), changedToOne_.end(), false);
    for (auto& state : toMany_) {
        state.added.clear();
        state.removed.clear();
    }
    inserted_ = false;
    changed_ = false;
    pending_ = false;
}

}  // namespace platform
