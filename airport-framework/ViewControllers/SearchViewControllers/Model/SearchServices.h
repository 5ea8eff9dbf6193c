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
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/foundation/Value.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;
class MainSearchViewController;
class _Poi;

// The paged POI detail screen, as a result row's detail button opens it.
class PoiDetailsScreen {
public:
    virtual ~PoiDetailsScreen() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setPageIndicatorHidden(bool hidden) = 0;
    // Run by the screen's route button.
    virtual void setGoToRouteAction(std::function<void()> action) = 0;
};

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
    // The option routes to a POI are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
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

// Texts of the search's analytics events: the first preferred language's code ("?" without one)
// and labels folded ignoring case and accents.
std::string analyticsLanguage();
std::string analyticsFolded(const std::string& text);
// "screenName", "language" (empty without one), "icao", "building_id" and "level_id" as texts.
platform::Value::Dictionary screenAnalytics(const std::string& screenName, const SearchServices& services);
platform::Value::Dictionary searchAnalyticsBase(const std::string& eventAction, const std::string& label,
                                                const std::string& icao);

}  // namespace palvexa
