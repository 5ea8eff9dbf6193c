#pragma once
// The process's screens composed in one place, beside DefaultNeighbours: each screen's neighbours over
// the process's module, data manager, location service and shared map. Screens never reach these
// themselves; tests build their own neighbours, or start from these and replace a part.
#include <memory>

#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"
#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/PreRoute/PreRouteNeighbours.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace palvexa {

class SharedMapController;

// What screens read of the module's present state, answered over the process's module.
class ProcessModuleState final : public OpenAirportSource,
                                 public UserPositionSource,
                                 public RouteOptionSource,
                                 public HostFlightSource,
                                 public ForcedTransitionSource {
public:
    std::shared_ptr<_Airport> openAirport() const override;
    std::optional<InLocation> userPosition() const override;
    PMROption routeOption() const override;
    std::shared_ptr<Flight> flight() const override;
    std::optional<OutdoorTransitionPoint> forcedOutdoorTransitionPoint() const override;
};

std::shared_ptr<ProcessModuleState> processModuleState();

// The process's one map controller, made with the shared data manager, the process's location service
// and the screens the map presents over itself (DefaultNeighbours.cpp).
std::shared_ptr<SharedMapController> processSharedMap();

// The search screens' services: the shared data manager, the process's location service, the module's
// flight, its ticket's neighbours and route option, the shared map controller's building and level, the
// operator's site of the read-API settings, and start pages and detail screens over the same services.
SearchServices processSearchServices();

// The selected-POI box's neighbours: the shared data manager, the process's location service, the
// shared map controller, the paged detail screen over the search's services, the settings list's
// parking-spot deletion and the module's route option.
MultiPoiBoxNeighbours processMultiPoiBoxNeighbours();

// The point selection over the module's search screen and box and the shared data manager's view
// context.
std::shared_ptr<PreRoutePointSelection> processPointSelection();

// The navigation screen's neighbours: the shared map controller, the process's location service, the
// data manager's open airport for the engine and its view context for tapped POIs, the survey's launch
// policy over the shared map, and the connected voice.
RouteScreenNeighbours processRouteScreenNeighbours();

// The voice every navigation screen of the process speaks with from now on (a host's, writing what it
// says); none gives each screen a synthesizer of its own.
void connectNavigationVoice(std::shared_ptr<SynthesizerMaker> voice);

// The route preview's neighbours: no map, the open airport's calculator sources, the process's point
// selection, region monitoring and module state, and the navigation screen over the process's
// navigation neighbours.
PreRouteNeighbours processPreRouteNeighbours();

// The flight ticket's neighbours over the process's module: its open airport, user position, store and
// route option.
FlightTicketNeighbours processFlightTicketNeighbours();

// The map's flight card: the module's flight and the host's action, and the ticket's neighbours.
FlightCardNeighbours processFlightCardNeighbours();

}  // namespace palvexa
