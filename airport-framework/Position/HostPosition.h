#pragma once
// The position dictionary the host app reads: the kit's own values, or the kit's building and
// floor mapped to the airport's through the light airport record. Only the kit-fix processing
// writes it, always whole.
#include <mutex>
#include <optional>
#include <string>

#include "Common/ModuleHostTypes.h"
#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Model/InLocation.h"
#include "platform/foundation/Value.h"

namespace palvexa {

using HostPosition = platform::Value::Dictionary;

// What the dictionary takes of a kit fix's position.
struct KitPosition {
    double longitude = 0;
    double latitude = 0;
    std::string buildingIdentifier = "-1";
    std::string floorIdentifier = "-1";
    bool isIndoor = false;
};

// The floor id a mapped dictionary carries when the building has no level for the kit's floor.
inline constexpr const char* kUnmappedFloorId = "-99";

// The kit's identifiers as they are; the bearing only once a heading has been received.
HostPosition kitValueForm(const KitPosition& fix, std::optional<float> lastTrueHeading);
// The airport's building and level ids; never a bearing.
HostPosition mappedForm(const KitPosition& fix, const BuildingLite& building);

// One processed kit fix, as far as the host dictionary cares.
struct HostPositionFix {
    bool droppedByOutdoorNavigation = false;
    bool airportOpen = false;
    InLocation::Status status = InLocation::Status::outdoor;
    HostPosition kitValue;
    std::optional<HostPosition> mapped;  // when no airport is open and a light-record building matched
};

// `userLastPos`: none before the first store. Read from any thread.
class UserLastPosition {
public:
    // Stores what the fix calls for: with an airport open only outdoor fixes, otherwise every fix,
    // mapped when it could be; a fix dropped by the outdoor navigation stores nothing.
    void refresh(const HostPositionFix& fix);
    std::optional<HostPosition> get() const;

private:
    mutable std::mutex mutex_;
    std::optional<HostPosition> stored_;
};

}  // namespace palvexa
