#pragma once
// The outdoor-navigation mode of the location service: while the user follows a route leg
// outside the terminals, the position comes from the outdoor location service (or a fixed point
// on a train leg), and the kit takes over again only after enough kit fixes in a row inside the
// destination building. How many depends on how close the last outdoor fix was to the entrance.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Model/InLocation.h"
#include "platform/map/NTMapPos.h"
#include "platform/sensors/LocationTypes.h"

namespace palvexa {

enum class DistanceToOutdoorDestination {
    outOfRange,
    enoughtToOpen,
    middleDistance,
    nearToDestination,
    closeToDestination
};

// The class of a distance in metres to the entrance; none (no entrance known) is close.
DistanceToOutdoorDestination distanceClass(std::optional<double> metres);
// Kit fixes in a row, less one, that the class lets pass before the kit takes over.
int handOverBuffer(DistanceToOutdoorDestination distance);

class OutdoorNavigationMode {
public:
    // The kit building id (`orbenaID`) of an airport building id of the open airport; none when no
    // airport is open or it has no such building.
    using KitBuildingLookup = std::function<std::optional<std::int64_t>(std::int64_t buildingID)>;

    explicit OutdoorNavigationMode(KitBuildingLookup kitBuildingOf) : kitBuildingOf_(std::move(kitBuildingOf)) {}

    void start(const platform::NTMapPos& entrance, std::int64_t builID, std::int64_t levelID, std::int64_t kind,
               std::optional<InLocation> fixPos);
    void cancel();

    // The position an outdoor batch gives while the mode is on, none otherwise. The batch's newest
    // fix is used.
    std::optional<InLocation> processLocations(const std::vector<platform::Location>& locations);

    // Whether a kit fix goes on to the normal processing. While the mode is on, a fix qualifies when
    // it lies in the destination building and the user is within range of the entrance; the
    // qualifying fixes in a row that the buffer allows are swallowed and the next one ends the mode.
    // Any other fix is dropped and starts the count again.
    bool admitKitFix(bool inDestinationBuilding);

    bool modeOutdoor() const { return modeOutdoor_; }
    bool isTrain() const { return isTrain_; }
    std::optional<std::int64_t> outdoorDestBuild() const { return outdoorDestBuild_; }
    std::optional<std::int64_t> outdoorDestLevel() const { return outdoorDestLevel_; }
    std::int64_t outdoorDestOrbenaId() const { return outdoorDestOrbenaId_; }
    DistanceToOutdoorDestination nearEnoughtDestination() const { return nearEnoughtDestination_; }
    int outdoorBuffer() const { return outdoorBuffer_; }
    int bufferOrbena() const { return bufferOrbena_; }

private:
    void leave();

    KitBuildingLookup kitBuildingOf_;
    bool modeOutdoor_ = false;
    std::optional<platform::Location> outDoorDestination_;
    std::optional<std::int64_t> outdoorDestBuild_;
    std::optional<std::int64_t> outdoorDestLevel_;
    std::int64_t outdoorDestOrbenaId_ = 0;
    bool isTrain_ = false;
    std::optional<InLocation> fixPoint_;
    int outdoorBuffer_ = 10;  // ORBENA_OUTDOOR_BUFFER
    DistanceToOutdoorDestination nearEnoughtDestination_ = DistanceToOutdoorDestination::outOfRange;
    int bufferOrbena_ = 0;  // qualifying kit fixes in a row
};

}  // namespace palvexa
