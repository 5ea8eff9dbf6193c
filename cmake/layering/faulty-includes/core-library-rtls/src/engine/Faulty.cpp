// Faults for the include check's own test.
#include "engine/EngineEntry.h"
#include "engine/model/FloorGrid.h"
#include "platform/foundation/Value.h"
#include "Calibrations.pb.h"
