#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/store/Predicate.h"

namespace platform {

class ManagedObject;

// Orders fetched objects by one attribute: texts by their bytes (Unicode scalar order), absent
// values first when ascending.
struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

// What to fetch: the objects of one entity that match the predicate (all without one), in the
// order of the sort descriptors (objects equal in all of them come in the order they were stored).
// T is the class the entity's objects are made of.
template <typename T = ManagedObject>
struct FetchRequest {
    std::string entityName;
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
};

}  // namespace platform
