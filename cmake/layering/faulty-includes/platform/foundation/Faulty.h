#include "platform/foundation/Value.h"
#include "Model/OBNLocation.h"
#include "engine/EngineEntry.h"
