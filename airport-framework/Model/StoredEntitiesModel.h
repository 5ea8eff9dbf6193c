#pragma once

#include <memory>

#include "platform/store/ManagedObjectModel.h"

namespace palvexa {

// The store's model "Palvexa": the nine stored entities with their attributes and relationships.
std::shared_ptr<const platform::ManagedObjectModel> storedEntitiesModel();

}  // namespace palvexa
