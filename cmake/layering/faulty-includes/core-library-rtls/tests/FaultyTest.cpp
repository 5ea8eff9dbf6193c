#include "Calibrations.pb.h"
#include <positioning-kit/Model/OBNPoint.h>
