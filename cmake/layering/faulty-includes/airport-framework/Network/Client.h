#include "Analytics/Log.h"
