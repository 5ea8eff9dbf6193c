#pragma once
// What routing sees of a location source: the user's position and the switch of the
// outdoor-navigation mode for a route leg outside the terminals.
#include <cstdint>
#include <optional>

#include "Model/InLocation.h"
#include "platform/map/NTMapPos.h"

namespace palvexa {

// Bits of a route step's special kind that the location source acts on.
namespace OutdoorLegKind {
inline constexpr std::int64_t train = 4;            // a fixed position while it lasts
inline constexpr std::int64_t withoutFixPoint = 8;  // positions from the outdoor location service
}  // namespace OutdoorLegKind

class LocationService {
public:
    virtual ~LocationService() = default;

    virtual std::optional<InLocation> userPosition() const = 0;
    // `pos` is the entrance: x the longitude, y the latitude. `builID` and `levelID` are the
    // airport's ids of the destination building and level; `kind` holds OutdoorLegKind bits.
    virtual void startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID,
                                                    std::int64_t levelID, std::int64_t kind,
                                                    std::optional<InLocation> fixPos) = 0;
    virtual void cancelOutdoorNavMode() = 0;
};

}  // namespace palvexa
