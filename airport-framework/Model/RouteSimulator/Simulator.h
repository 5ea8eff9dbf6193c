#pragma once
// The holder of the simulated source's walk.
#include <vector>

#include "Model/RouteSimulator/MockRoute.h"

namespace palvexa {

struct Simulator {
    std::vector<MockRoute> mockRoute;

    // Replaces the walk with the built-in one: 1439 fixes through one terminal in 26 minutes.
    void configureRoute_7();
};

}  // namespace palvexa
