#include "Model/OBNFloor.h"
#include "engine/filter/ParticleFilter.h"
