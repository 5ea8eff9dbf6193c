#include "Model/OBNPoint.h"
#include "Model/OBNFloor.h"
#include "Map/MapScreen.h"
#include "tools/demo/Demo.h"
