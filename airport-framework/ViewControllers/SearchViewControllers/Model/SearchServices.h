#pragma once
// What the search screens read and open around them. The process's own come from
// processSearchServices (ProcessScreens.h); tests hand in their own data manager, position and detail
// screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsNeighbours.h"
#include "ViewControllers/SearchViewControllers/SearchPageHost.h"
#include "ViewControllers/Shared/AnalyticsTexts.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Shared/ShownMapLevelSource.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Object.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;
class SearchStartPageMaker;
class _Poi;

struct SearchServices {
    std::shared_ptr<DataManager> dataManager;
    // Makes the start page of a search screen; without it an empty page stands in.
    std::shared_ptr<const SearchStartPageMaker> startPage;
    // The building and level the shared map shows, for screen analytics; none names neither.
    std::shared_ptr<const ShownMapLevelSource> mapLevel;
    // The user's last position; without it, none.
    std::shared_ptr<const UserPositionSource> position;
    // Makes the detail screen of a group of POIs; without it the detail button opens nothing.
    std::shared_ptr<const PoiDetailsMaker> poiDetails;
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

// Makes the page a search screen shows before anything is typed, over the search's own services.
class SearchStartPageMaker {
public:
    virtual ~SearchStartPageMaker() = default;
    virtual std::shared_ptr<platform::ui::ViewController> makeStartPage(const SearchServices& services,
                                                                        platform::ui::WeakRef<SearchPageHost> search,
                                                                        bool userPositionSelectable) const = 0;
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
