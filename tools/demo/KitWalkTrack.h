#pragma once
// The kit's track of a walk as CSV, for scoring or plotting with other tools: one row per indoor
// location heard, with the walk's truth at that moment when the recording has truth lines.
#include <ostream>
#include <vector>

#include "KitWalkRun.h"

// Columns: time (walk seconds), building, floor, x, y (the model's metres), accuracy (metres), and
// with truth truth_floor, truth_x, truth_y (the latest truth line at or before the time).
void writeKitWalkTrack(std::ostream& out, const sensorwalk::KitWalkResult& result,
                       const std::vector<sensorwalk::TruthLine>& truth);
