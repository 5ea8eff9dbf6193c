#pragma once
// What the demo prints of a kit run: the states the delegate heard, the times to building
// detection and to the first indoor location, and the error figures against the walk's truth.
#include <ostream>

#include "KitWalkRun.h"

// The score line names its rule: locations from `settleSeconds` after the first one.
void printKitWalkSummary(std::ostream& out, const sensorwalk::KitWalkResult& result,
                         const sensorwalk::KitWalkScore& score, double settleSeconds);

// What was heard, without any score.
void printKitWalkHeard(std::ostream& out, const sensorwalk::KitWalkResult& result);
// The indoor locations with a position in the model's metres.
std::size_t indoorLocationCount(const sensorwalk::KitWalkResult& result);

// The error figures alone.
void printScore(std::ostream& out, const sensorwalk::KitWalkScore& score, double settleSeconds);
