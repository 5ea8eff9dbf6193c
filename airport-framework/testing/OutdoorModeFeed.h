#pragma once
#include <functional>

#include "Model/InLocation.h"

namespace palvexa {
class MultisourceLocation;
}

namespace palvexa::testing {

// A walked position handed on as the product would: while the location service's outdoor mode is
// on, the service takes positions outside every building as its own outdoor fixes and lets only the
// kit's positions in the destination building through to the map; otherwise they all reach the map.
void feedThroughOutdoorMode(MultisourceLocation& service, const InLocation& location,
                            const std::function<void(const InLocation&)>& toMap);

}  // namespace palvexa::testing
