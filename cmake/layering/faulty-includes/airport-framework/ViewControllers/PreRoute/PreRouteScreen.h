#include "ViewControllers/Views/Widget.h"
#include "ViewControllers/Route/RouteScreen.h"
