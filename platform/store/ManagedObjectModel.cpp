/*
 * Builds a store's schema description in memory and refuses one the store could not hold. Each
 * entity indexes its property names when it is constructed, so that a lookup by name ends in a
 * position in its lists. The model then takes the entities in two passes: the first checks names
 * and moves each entity to its final address, the second links relationships to their destinations
 * and inverses by pointer. The links point into the model's own entities, so they are valid only
 * while the model lives.
 */
#include "platform/store/ManagedObjectModel.h"

#include <cctype>
#include <set>
#include <stdexcept>

#include "platform/store/ManagedObject.h"

namespace platform {
namespace {

// Names become SQL identifiers, so only plain identifiers are accepted; "Z_" is the store's own.
void checkName(const std::string& name, const std::string& what) {
    // The letters are listed rather than asked of the locale, so only ASCII passes: "Book2" is
    // accepted, while "2Book", "my-book" and an empty name are not. The cast is needed because
    // isdigit is undefined for negative char values.
    const bool plain =
        !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
    // rfind from position 0 can match only at the start, so "Z_KEY" is refused but "SIZE_Z_"
    // passes.
    if (!plain || name.rfind("Z_", 0) == 0) throw std::invalid_argument(what + " name \"" + name + "\" is not allowed");
}

// Maps each name to its position in the list. On a repeated name emplace keeps the first position;
// the model rejects such an entity later.
template <typename Item>
std::map<std::string, std::size_t, std::less<>> indexesOf(const std::vector<Item>& items) {
    std::map<std::string, std::size_t, std::less<>> indexes;
    for (std::size_t i = 0; i < items.size(); ++i) indexes.emplace(items[i].name, i);
    return indexes;
}

// The transparent std::less<> of the map lets it search with a string_view without building a
// std::string.
std::optional<std::size_t> find(const std::map<std::string, std::size_t, std::less<>>& indexes, std::string_view name) {
    const auto found = indexes.find(name);
    return found == indexes.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// The indexes are built from the members, not from the parameters, which have been moved from by
// then. This relies on the lists being declared before the indexes in the class.
EntityDescription::EntityDescription(std::string name, std::vector<AttributeDescription> attributes,
                                     std::vector<RelationshipDescription> relationships, Factory factory)
    : name_(std::move(name)),
      attributes_(std::move(attributes)),
      relationships_(std::move(relationships)),
      attributeIndexes_(indexesOf(attributes_)),
      relationshipIndexes_(indexesOf(relationships_)),
      factory_(std::move(factory)) {}

std::optional<std::size_t> EntityDescription::attributeIndex(std::string_view name) const {
    return find(attributeIndexes_, name);
}

std::optional<std::size_t> EntityDescription::relationshipIndex(std::string_view name) const {
    return find(relationshipIndexes_, name);
}

// The pointer leads into this description's own list; it is null for an unknown name.
const AttributeDescription* EntityDescription::attribute(std::string_view name) const {
    const auto index = attributeIndex(name);
    return index ? &attributes_[*index] : nullptr;
}

const RelationshipDescription* EntityDescription::relationship(std::string_view name) const {
    const auto index = relationshipIndex(name);
    return index ? &relationships_[*index] : nullptr;
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
    return factory_ ? factory_(*this) : std::make_shared<ManagedObject>(*this);
}

ManagedObjectModel::ManagedObjectModel(std::vector<EntityDescription> entities) {
    std::set<std::string> entityNames;
    // The entities are moved from here, so nothing may read the parameter after this loop.
    for (auto& entity : entities) {
        checkName(entity.name(), "entity");
        if (!entityNames.insert(entity.name()).second)
            throw std::invalid_argument("entity \"" + entity.name() + "\" twice");
        // One set serves attributes and relationships, so an attribute and a relationship of one
        // entity cannot share a name either.
        std::set<std::string> propertyNames;
        for (const auto& attribute : entity.attributes()) {
            checkName(attribute.name, "attribute");
            if (!propertyNames.insert(attribute.name).second)
                throw std::invalid_argument(entity.name() + "." + attribute.name + " twice");
        }
        for (const auto& relationship : entity.relationships()) {
            checkName(relationship.name, "relationship");
            if (!propertyNames.insert(relationship.name).second)
                throw std::invalid_argument(entity.name() + "." + relationship.name + " twice");
        }
        // Each entity gets its own heap block, so its address stays the same while the vector
        // grows. Links, object ids and key counters all use that address.
        entities_.push_back(std::make_unique<EntityDescription>(std::move(entity)));
    }
    // Linking waits until every entity is in place, because a relationship may name an entity that
    // comes later in the list.
    for (auto& entity : entities_) {
        for (auto& relationship : entity->relationships_) {
            const std::string where = entity->name() + "." + relationship.name;
            relationship.destination = this->entity(relationship.destinationEntity);
            if (!relationship.destination) throw std::invalid_argument(where + ": unknown destination");
            if (relationship.inverseName.empty()) {
                if (relationship.toMany)
                    throw std::invalid_argument(where + ": a to-many relationship needs an inverse");
                continue;
            }
            const auto inverseIndex = relationship.destination->relationshipIndex(relationship.inverseName);
            if (!inverseIndex) throw std::invalid_argument(where + ": unknown inverse");
            const auto& inverse = relationship.destination->relationships_[*inverseIndex];
            // Both name and entity must match. If Book.shelf names the inverse "books", then
            // Shelf.books must name "shelf" as its inverse and Book as its destination.
            if (inverse.inverseName != relationship.name || inverse.destinationEntity != entity->name())
                throw std::invalid_argument(where + ": its inverse does not name it back");
            relationship.inverse = &inverse;
        }
    }
}

std::vector<const EntityDescription*> ManagedObjectModel::entities() const {
    std::vector<const EntityDescription*> all;
    for (const auto& entity : entities_) all.push_back(entity.get());
    return all;
}

const EntityDescription* ManagedObjectModel::entity(std::string_view name) const {
    for (const auto& entity : entities_) {
        if (entity->name() == name) return entity.get();
    }
    return nullptr;
}

}  // namespace platform
