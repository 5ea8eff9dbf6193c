#include "Model/Store.h"
