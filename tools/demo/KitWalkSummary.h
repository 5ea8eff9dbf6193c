#pragma once
// What the demo prints of a kit run: the states the delegate heard, the times to building
// detection and to the first indoor location, and the error figures against the walk's truth.
#include <ostream>

#include "KitWalkRun.h"

void printKitWalkSummary(std::ostream& out, const sensorwalk::KitWalkResult& result,
                         const sensorwalk::KitWalkScore& score);

// The error figures alone.
void printScore(std::ostream& out, const sensorwalk::KitWalkScore& score);
