#include "Common/Values.h"
#include "Module/Facade.h"
