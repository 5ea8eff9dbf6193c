#pragma once
// Whoever opened the navigation screen, as the screen hands it the route back when guidance ends.
#include "Model/Route/Route.h"

namespace palvexa {

class GuidedRouteReceiver {
public:
    virtual ~GuidedRouteReceiver() = default;
    // The route as guidance last computed it.
    virtual void guidanceEnded(const Route& route) = 0;
};

}  // namespace palvexa
