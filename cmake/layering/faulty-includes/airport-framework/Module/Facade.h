#include "Common/Values.h"
#include "Position/Tracker.h"
