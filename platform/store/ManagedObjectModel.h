#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ManagedObject;

// What an attribute holds. Texts and data may be absent; the others always have a value (0 or
// false until written).
enum class AttributeType { text, integer, floatingPoint, flag, data };

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::text;
    bool indexed = false;  // looked up often: the store keeps an index on it
};

// What deleting an object does to the objects a relationship reaches.
enum class DeleteRule {
    nullify,  // they stay and forget the deleted object
    cascade,  // they are deleted too
};

class EntityDescription;

struct RelationshipDescription {
    std::string name;
    std::string destinationEntity;
    bool toMany = false;
    std::string inverseName;  // empty: no inverse (allowed for to-one relationships only)
    DeleteRule deleteRule = DeleteRule::nullify;

    // Filled in by the model.
    const EntityDescription* destination = nullptr;
    const RelationshipDescription* inverse = nullptr;
};

// One entity: its name, attributes, relationships and the class its objects are made of.
class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>(const EntityDescription&)>;

    // Objects of a class T made with T(const EntityDescription&); T::entityName names the entity.
    template <typename T>
    static EntityDescription of(std::vector<AttributeDescription> attributes,
                                std::vector<RelationshipDescription> relationships) {
        return EntityDescription(T::entityName, std::move(attributes), std::move(relationships),
                                 [](const EntityDescription& entity) { return std::make_shared<T>(entity); });
    }

    // Without a factory, objects are plain ManagedObjects.
    EntityDescription(std::string name, std::vector<AttributeDescription> attributes,
                      std::vector<RelationshipDescription> relationships, Factory factory = {});

    const std::string& name() const { return name_; }
    const std::vector<AttributeDescription>& attributes() const { return attributes_; }
    const std::vector<RelationshipDescription>& relationships() const { return relationships_; }

    std::optional<std::size_t> attributeIndex(std::string_view name) const;
    std::optional<std::size_t> relationshipIndex(std::string_view name) const;
    const AttributeDescription* attribute(std::string_view name) const;
    const RelationshipDescription* relationship(std::string_view name) const;

    std::shared_ptr<ManagedObject> makeObject() const;

private:
    friend class ManagedObjectModel;
    std::string name_;
    std::vector<AttributeDescription> attributes_;
    std::vector<RelationshipDescription> relationships_;
    // Every object looks its properties up when made: by name, not by walking the lists.
    std::map<std::string, std::size_t, std::less<>> attributeIndexes_;
    std::map<std::string, std::size_t, std::less<>> relationshipIndexes_;
    Factory factory_;
};

// The entities of one store. Checks them when made and throws std::invalid_argument on a name that
// is not a plain identifier (or starts with the store's reserved "Z_"), a name used twice, an
// unknown destination, a to-many relationship without inverse, or inverses that do not name each other.
class ManagedObjectModel {
public:
    explicit ManagedObjectModel(std::vector<EntityDescription> entities);
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    std::vector<const EntityDescription*> entities() const;
    const EntityDescription* entity(std::string_view name) const;

private:
    std::vector<std::unique_ptr<EntityDescription>> entities_;
};

}  // namespace platform
