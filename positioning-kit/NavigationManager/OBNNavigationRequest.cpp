/*
 * Builds a request from the process-wide defaults and keeps two of its distances within limits.
 * Each default is read once, at construction, so changing one affects later requests only.
 */
#include "NavigationManager/OBNNavigationRequest.h"

int64_t DEFAULT_DISTANCE_TO_GOAL = 15;
int64_t DEFAULT_OUTSIDE_ROUTE_THRESHOLD = 9;
int64_t DEFAULT_FLOOR_CHANGE_THRESHOLD = 15;
int64_t DEFAULT_CHANGE_INDICATION_THRESHOLD = 8;
int64_t DEFAULT_INDICATIONS_INTERVAL = 0;
int64_t DEFAULT_TIME_TO_FIRST_INDICATION = 0;
int64_t DEFAULT_ROUND_INDICATIONS_STEP = 0;
int64_t DEFAULT_TIME_TO_IGNORE_UNEXPECTED_FLOOR_CHANGES = 0;

namespace {

// Clamps whole metres to 3 to 15: 2 becomes 3, 16 becomes 15, and 9 stays 9.
int64_t withinThresholdLimits(int64_t metres) {
    if (metres <= 2) return 3;
    if (metres >= 16) return 15;
    return metres;
}

}  // namespace

// Goes through the setters so that a changed default obeys the same rules: a goal default of 40
// gives 15, and a negative interval is ignored, leaving the member's initial 0.
OBNNavigationRequest::OBNNavigationRequest() {
    setDistanceToGoalThreshold(DEFAULT_DISTANCE_TO_GOAL);
    setOutsideRouteThreshold(DEFAULT_OUTSIDE_ROUTE_THRESHOLD);
    setDistanceToFloorChangeThreshold(DEFAULT_FLOOR_CHANGE_THRESHOLD);
    setDistanceToChangeIndicationThreshold(DEFAULT_CHANGE_INDICATION_THRESHOLD);
    setIndicationsInterval(DEFAULT_INDICATIONS_INTERVAL);
    setTimeToFirstIndication(DEFAULT_TIME_TO_FIRST_INDICATION);
    setRoundIndicationsStep(DEFAULT_ROUND_INDICATIONS_STEP);
    setTimeToIgnoreUnexpectedFloorChanges(DEFAULT_TIME_TO_IGNORE_UNEXPECTED_FLOOR_CHANGES);
}

void OBNNavigationRequest::setDistanceToGoalThreshold(int64_t metres) {
    distanceToGoalThreshold = withinThresholdLimits(metres);
}

void OBNNavigationRequest::setOutsideRouteThreshold(int64_t metres) {
    outsideRouteThreshold = withinThresholdLimits(metres);
}
