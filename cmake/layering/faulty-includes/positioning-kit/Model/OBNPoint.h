#include "Model/OBNFloor.h"
#include "inertial/InertialEntry.h"
#include "inertial/internal/Podometro.h"
#include "airport-framework/Map/MapScreen.h"
