#include "Common/Values.h"
#include "Network/Client.h"
