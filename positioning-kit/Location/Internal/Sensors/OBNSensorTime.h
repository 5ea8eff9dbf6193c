#pragma once
// Dates of sensor records, read from the process clock (the manual clock in tests).
#include "Model/OBNDate.h"
#include "platform/foundation/Clock.h"

inline OBNDate OBNCurrentDate() { return OBNDateFromSecondsSince1970(platform::clock().secondsSince1970()); }
