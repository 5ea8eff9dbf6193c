/*
 * Decides during a floor change whether locations may move navigation on, by comparing each
 * location's floor with the two ends and timing stays elsewhere.
 */
#include "NavigationManager/OBNNavigationAction.h"

#include "Model/OBNLocation.h"

void OBNFloorTransition::updateLocation(const OBNLocation& location, double dateMillis) {
    // Returning here keeps the update allowed and leaves the last floor and the timestamp
    // untouched.
    if (shouldUpdate &&
        OBNFloorTransitionHelper::hasElapsedTooMuchTimeInWrongFloorSinceTime(
            dateMillis, static_cast<double>(timestampInWrongFloor), millisToIgnoreLocationInWrongFloor)) {
        return;
    }
    const std::string floor = location.position ? location.position->floorIdentifier : "";
    if (floor == originFloor || floor == destinationFloor) {
        shouldUpdate = true;
    } else {
        handleIntermediateFloor(floor, dateMillis);
    }
    // Stored last, since the intermediate-floor handling compares against the previous location's
    // floor.
    lastLocationFloor = floor;
}

void OBNFloorTransition::handleIntermediateFloor(const std::string& floor, double locationTime) {
    // A new stay begins unless the user is still on the intermediate floor seen last.
    if (timestampInWrongFloor == 0 || floor != lastLocationFloor)
        timestampInWrongFloor = static_cast<int64_t>(locationTime);
    // With a limit of 5000 and a stay begun at 10000, time 15000 still waits and 15001 allows the
    // update.
    shouldUpdate = OBNFloorTransitionHelper::hasElapsedTooMuchTimeInWrongFloorSinceTime(
        locationTime, static_cast<double>(timestampInWrongFloor), millisToIgnoreLocationInWrongFloor);
}
