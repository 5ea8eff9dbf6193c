#pragma once
// What the flight screens read and run around them: the ticket's walking times, the ticket sheet and
// the map's flight card. The process's own come from processFlightCardNeighbours (ProcessScreens.h);
// tests hand in their own. A missing neighbour leaves out what it serves: no flight shows no flight,
// no open airport gives no walking-time buttons, no position or store no walking times.
#include <memory>
#include <optional>

#include "Model/Controls.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Views/FlightView.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

// The open airport's store as the walking times read it.
class TicketRouteStore {
public:
    virtual ~TicketRouteStore() = default;
    // The open airport's control waits, read on the main queue.
    virtual std::optional<AirportControls> openAirportControls() const = 0;
    // A background context of its own for one ticket's reads; none without a store.
    virtual std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() const = 0;
};

// What the host runs from the compact card while the module holds no flight.
class HostFlightAction {
public:
    virtual ~HostFlightAction() = default;
    // False while the host set none: the card then hides.
    virtual bool isSet() const = 0;
    virtual void run() = 0;
};

struct FlightTicketNeighbours {
    // Decides which rows carry a walking-time button, and the walks' airport.
    std::shared_ptr<const OpenAirportSource> airport;
    std::shared_ptr<const UserPositionSource> position;
    // The option the walks are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
    std::shared_ptr<const TicketRouteStore> store;
};

struct FlightSheetNeighbours {
    std::shared_ptr<const HostFlightSource> flight;
    FlightTicketNeighbours ticket;
};

struct FlightCardNeighbours {
    std::shared_ptr<const HostFlightSource> flight;
    std::shared_ptr<HostFlightAction> hostAction;
    FlightTicketNeighbours ticket;

    FlightViewNeighbours view() const { return {flight}; }
    FlightSheetNeighbours sheet() const { return {flight, ticket}; }
};

}  // namespace palvexa
