#include "Common/Values.h"
