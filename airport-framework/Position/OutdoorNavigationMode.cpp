/*
 * Decides which source gives the position while a leg outside the terminals is followed. start
 * sets the destination and the first buffer; processLocations then answers with outdoor fixes and
 * adjusts the buffer to the distance left. admitKitFix counts kit fixes against that buffer and
 * ends the mode once enough have come in a row. The two methods meet only in the distance class
 * and the buffer, so a change to either shifts the moment of the hand-over.
 */
#include "Position/OutdoorNavigationMode.h"

#include "Model/LocationService.h"

namespace palvexa {

using Distance = DistanceToOutdoorDestination;

// Each bound belongs to the nearer class: 15 m is still close, 15.1 m is near, and 300 m is the
// last distance within range.
Distance distanceClass(std::optional<double> metres) {
    if (!metres || *metres <= 15) return Distance::closeToDestination;
    if (*metres <= 25) return Distance::nearToDestination;
    if (*metres <= 50) return Distance::middleDistance;
    if (*metres <= 300) return Distance::enoughtToOpen;
    return Distance::outOfRange;
}

int handOverBuffer(Distance distance) {
    switch (distance) {
        case Distance::outOfRange:
        case Distance::enoughtToOpen:
            return 40;
        case Distance::middleDistance:
            return 30;
        case Distance::nearToDestination:
            return 10;
        case Distance::closeToDestination:
            return 5;
    }
    return 5;
}

void OutdoorNavigationMode::start(const platform::NTMapPos& entrance, std::int64_t builID, std::int64_t levelID,
                                  std::int64_t kind, std::optional<InLocation> fixPos) {
    platform::Location destination;
    // The map point has longitude in X and latitude in Y, while the coordinate takes latitude
    // first.
    destination.coordinate = {entrance.getY(), entrance.getX()};
    outDoorDestination_ = destination;
    outdoorDestBuild_ = builID;
    outdoorDestOrbenaId_ = kitBuildingOf_ ? kitBuildingOf_(builID).value_or(0) : 0;
    outdoorDestLevel_ = levelID;
    modeOutdoor_ = true;
    // The kinds are bits, and this one wins when both are set. With neither, the buffer and
    // distance class keep their earlier values.
    if (kind & OutdoorLegKind::withoutFixPoint) {
        outdoorBuffer_ = 10;
        isTrain_ = false;
        fixPoint_.reset();
        nearEnoughtDestination_ = Distance::outOfRange;
    } else if (kind & OutdoorLegKind::train) {
        outdoorBuffer_ = 0;
        isTrain_ = true;
        fixPoint_ = std::move(fixPos);
        // Starting as close lets kit fixes in the destination building count without any outdoor
        // fix. With buffer 0 and a count of 0, the first is swallowed and the second ends the
        // mode.
        nearEnoughtDestination_ = Distance::closeToDestination;
    }
}

void OutdoorNavigationMode::cancel() { leave(); }

void OutdoorNavigationMode::leave() {
    modeOutdoor_ = false;
    outDoorDestination_.reset();
    outdoorDestLevel_.reset();
    outdoorDestBuild_.reset();
    fixPoint_.reset();
    isTrain_ = false;
}

std::optional<InLocation> OutdoorNavigationMode::processLocations(const std::vector<platform::Location>& locations) {
    if (!modeOutdoor_ || locations.empty()) return std::nullopt;
    // A train leg without its fixed point follows the outdoor fixes like any other leg.
    if (isTrain_ && fixPoint_) return fixPoint_;
    // Batches come oldest first; the newest fix is where the user is now.
    const platform::Location* newest = &locations.front();
    // With equal timestamps the later entry wins.
    for (const auto& location : locations) {
        if (location.timestamp >= newest->timestamp) newest = &location;
    }
    const Distance distance = distanceClass(
        outDoorDestination_ ? std::optional<double>(outDoorDestination_->distanceFrom(*newest)) : std::nullopt);
    // Close is final for the leg: after a fix at 12 m the buffer stays 5, even if the next one
    // reads 30 m.
    if (distance != nearEnoughtDestination_ && nearEnoughtDestination_ != Distance::closeToDestination) {
        nearEnoughtDestination_ = distance;
        outdoorBuffer_ = handOverBuffer(distance);
    }
    return InLocation{newest->coordinate.longitude, newest->coordinate.latitude, false, -1, 0, std::nullopt,
                      newest->horizontalAccuracy,   InLocation::Status::indoor};
}

bool OutdoorNavigationMode::admitKitFix(bool inDestinationBuilding) {
    if (!modeOutdoor_) return true;
    if (!inDestinationBuilding || nearEnoughtDestination_ == Distance::outOfRange) {
        bufferOrbena_ = 0;
        return false;
    }
    // With buffer 5, counts 0 to 5 swallow six fixes and the seventh ends the mode and goes on
    // itself.
    if (bufferOrbena_ <= outdoorBuffer_) {
        ++bufferOrbena_;
        return false;
    }
    leave();
    return true;
}

}  // namespace palvexa
