#pragma once
// The location service's interface lives beside the position value (Model/), below the route engine that
// reads it; this name still reaches it.
#include "Model/LocationService.h"
