#pragma once
// Internal: key paths of predicates, sort descriptors and section names, checked against a model.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/Predicate.h"

namespace platform::detail {

struct KeyPathStep {
    const RelationshipDescription* relationship = nullptr;
    std::size_t index = 0;  // in the relationships of the entity the step leaves
};

// "subcategories.name": the relationships followed, then the attribute read at the end.
struct ResolvedKeyPath {
    std::vector<KeyPathStep> steps;
    const AttributeDescription* attribute = nullptr;
    std::size_t attributeIndex = 0;
    bool crossesToMany = false;
};

// Throws std::invalid_argument naming the path when a part is not a relationship (or, last, an
// attribute) of the entity reached so far.
ResolvedKeyPath resolveKeyPath(const EntityDescription& entity, std::string_view keyPath);

// The comparison's key path, checked against the entity: it must end at an attribute whose type
// fits the compared value, and cross a to-many relationship only under ANY. Throws
// std::invalid_argument otherwise.
ResolvedKeyPath resolveComparison(const EntityDescription& entity, const Predicate::Node& comparison);

}  // namespace platform::detail
