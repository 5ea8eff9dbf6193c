/*
 * Checks dotted key paths and predicate comparisons against the model before they are used.
 * Resolving walks from entity to entity along relationships and ends at an attribute, recording
 * positions so that later reads need no name lookups. Checking a comparison resolves its path
 * first, then tests the use of ANY and the type of the compared value.
 */
#include "platform/store/KeyPaths.h"

#include <stdexcept>
#include <string>

namespace platform::detail {

ResolvedKeyPath resolveKeyPath(const EntityDescription& entity, std::string_view keyPath) {
    ResolvedKeyPath resolved;
    const EntityDescription* current = &entity;
    std::string_view rest = keyPath;
    while (true) {
        const std::size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        // No dot left means the last part, which must be an attribute. For "subcategories.name"
        // the first round follows "subcategories" and the second ends here with "name"; a path
        // ending at a relationship is refused.
        if (dot == std::string_view::npos) {
            const auto index = current->attributeIndex(part);
            if (!index) break;
            resolved.attribute = &current->attributes()[*index];
            resolved.attributeIndex = *index;
            return resolved;
        }
        const auto index = current->relationshipIndex(part);
        if (!index) break;
        const RelationshipDescription& relationship = current->relationships()[*index];
        resolved.steps.push_back({&relationship, *index});
        // Stays true once set, wherever on the path the to-many step is.
        resolved.crossesToMany = resolved.crossesToMany || relationship.toMany;
        current = relationship.destination;
        rest = rest.substr(dot + 1);
    }
    // Reached from either failed lookup; names the whole path and the entity it started from.
    throw std::invalid_argument("\"" + std::string(keyPath) + "\" is not a key path of " + entity.name());
}

namespace {

// Null fits every type, so a comparison can ask for absent values; the three numeric types accept
// any number.
bool fits(AttributeType type, const Value& value) {
    if (value.isNull()) return true;
    switch (type) {
        case AttributeType::text:
            return value.isString();
        case AttributeType::data:
            return value.isData();
        case AttributeType::integer:
        case AttributeType::floatingPoint:
        case AttributeType::flag:
            return value.isNumber();
    }
    return false;
}

}  // namespace

ResolvedKeyPath resolveComparison(const EntityDescription& entity, const Predicate::Node& comparison) {
    ResolvedKeyPath path = resolveKeyPath(entity, comparison.keyPath);
    const std::string where = "\"" + comparison.keyPath + "\" of " + entity.name();
    if (path.crossesToMany && !comparison.any)
        throw std::invalid_argument(where + " crosses a to-many relationship without ANY");
    const AttributeType type = path.attribute->type;
    bool valueFits = true;
    switch (comparison.op) {
        // Text search needs text on both sides, so null is refused here although it fits
        // elsewhere.
        case ComparisonOperator::containsIgnoringCaseAndDiacritics:
            valueFits = type == AttributeType::text && comparison.value.isString();
            break;
        case ComparisonOperator::in:
            valueFits = comparison.value.isArray();
            if (valueFits) {
                // One unfit element refuses the whole list; an empty list fits any attribute.
                for (const auto& element : *comparison.value.asArray()) valueFits = valueFits && fits(type, element);
            }
            break;
        default:
            valueFits = fits(type, comparison.value);
    }
    if (!valueFits) throw std::invalid_argument(where + " cannot be compared with that value");
    return path;
}

}  // namespace platform::detail
