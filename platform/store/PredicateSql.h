#pragma once
// Internal: a predicate as the condition of a query over one entity's table. Values become
// bound parameters; only names from the model and the store's own words make up the text.

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/Predicate.h"

namespace platform::detail {

struct SqlCondition {
    std::string text;
    std::vector<Value> bindings;
};

// The condition over the entity's table, aliased `alias`. Throws std::invalid_argument when the
// predicate does not fit the entity.
SqlCondition sqlCondition(const Predicate& predicate, const EntityDescription& entity, const std::string& alias);

}  // namespace platform::detail
