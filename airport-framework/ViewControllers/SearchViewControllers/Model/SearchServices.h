#pragma once
// What the search screens read and open around them. The process's own come from
// processSearchServices (ProcessScreens.h); tests hand in their own data manager, position and detail
// screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Model/InLocation.h"
#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsNeighbours.h"
#include "ViewControllers/Shared/AnalyticsTexts.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/foundation/Value.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;
class MainSearchViewController;
class _Poi;

struct SearchServices {
    std::shared_ptr<DataManager> dataManager;
    // Makes the start page of a search screen; without it an empty page stands in.
    std::function<std::shared_ptr<platform::ui::ViewController>(MainSearchViewController& search)> makeStartPage;
    // The building and level the shared map shows, for screen analytics; none while no map
    // controller is connected.
    std::function<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>()> mapBuildingAndLevel;
    // The user's last position, when there is one.
    std::function<std::optional<InLocation>()> userPosition;
    // Makes the detail screen of a group of POIs; without it the detail button opens nothing.
    std::function<std::shared_ptr<PoiDetailsScreen>(const std::vector<std::shared_ptr<_Poi>>& pois)> makePoiDetails;
    // The host's flight, shown as a ticket on the start page; none shows no ticket.
    std::shared_ptr<const HostFlightSource> flight;
    // What that ticket's walking times read.
    FlightTicketNeighbours flightTicket;
    // The option routes to a POI are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
    // The operator's web site, in front of brand images and pages given as relative texts.
    std::string operatorSiteAddress;
    // The open airport, whose building and floor the detail screen's route button names; none names
    // neither.
    std::shared_ptr<const OpenAirportSource> airport;

    std::string openIcao() const;
    // The building the user is positioned in, when known.
    std::optional<std::int64_t> userBuildingId() const;
};

// The search's hand-off of chosen POIs: "searchSelectPoi" with "pois" (the POIs' text ids, in
// order), "isUser" and, from the flight ticket, "idPoi".
void postSearchSelection(const std::vector<std::shared_ptr<_Poi>>& pois, bool isUser);

// The screen view's texts over the open airport and the shared map's building and level.
platform::Value::Dictionary screenAnalytics(const std::string& screenName, const SearchServices& services);

// What the detail screen reads, from the search's services.
PoiDetailsNeighbours poiDetailsNeighbours(const SearchServices& services);
// The services with the paged detail screen as the one a result row's detail button opens.
SearchServices openingPoiDetails(SearchServices services);

}  // namespace palvexa
