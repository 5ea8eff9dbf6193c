#pragma once
// The sample places stored as the read API's POI rows leave them, for tests that route to or open them.
#include <memory>
#include <vector>

#include "Model/Route/PointToVisit.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa::testing {

// Inserts one routable POI of the airport "TEST" per place into `context`; the caller saves.
void insertPoiRows(platform::ManagedObjectContext& context,
                   const std::vector<std::shared_ptr<PlainPointToVisit>>& places);

}  // namespace palvexa::testing
