#include "ViewControllers/PreRoute/PreRouteScreen.h"
#include "ViewControllers/Route/RouteFigures.h"
