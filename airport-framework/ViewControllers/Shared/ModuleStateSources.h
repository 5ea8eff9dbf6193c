#pragma once
// What screens read of the module's present state, each as narrow as one question: the open airport,
// the user's position, the route option in force, the host's flight and a forced outdoor transition.
// The process answers them over its module (ProcessScreens); tests hand in their own.
#include <memory>
#include <optional>

#include "Common/ModuleHostTypes.h"
#include "Model/InLocation.h"
#include "Model/RouteModel/PMROption.h"

namespace palvexa {

class _Airport;
class Flight;

// The airport the module has open (none before one is opened).
class OpenAirportSource {
public:
    virtual ~OpenAirportSource() = default;
    virtual std::shared_ptr<_Airport> openAirport() const = 0;
};

// The module's current position (none before the first fix).
class UserPositionSource {
public:
    virtual ~UserPositionSource() = default;
    virtual std::optional<InLocation> userPosition() const = 0;
};

// The reduced-mobility option routes are computed with, read at each call.
class RouteOptionSource {
public:
    virtual ~RouteOptionSource() = default;
    virtual PMROption routeOption() const = 0;
};

// The host's flight (none when the host gave none).
class HostFlightSource {
public:
    virtual ~HostFlightSource() = default;
    virtual std::shared_ptr<Flight> flight() const = 0;
};

// The outdoor transition point the host forced, for tests of the hand-over (none by default).
class ForcedTransitionSource {
public:
    virtual ~ForcedTransitionSource() = default;
    virtual std::optional<OutdoorTransitionPoint> forcedOutdoorTransitionPoint() const = 0;
};

}  // namespace palvexa
