#pragma once
// The object through which the host app drives the module: start-up, airport preloading, the
// user's flight and position, cached-airport queries, the screens opened from links, notification
// responses and category lists, and the user's choice of geofence messages.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/ModuleErrors.h"
#include "Common/ModuleHostTypes.h"
#include "Common/ModuleNotifications.h"
#include "Common/UserNotificationKind.h"
#include "Module/Flight.h"
#include "Module/ModuleNeighbours.h"
#include "platform/foundation/UserActivity.h"
#include "platform/foundation/Value.h"

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

namespace palvexa {

class IndoorModule {
public:
    using UserNotificationKind = palvexa::UserNotificationKind;
    using GeofenceNew = palvexa::GeofenceNew;
    using PositionKey = palvexa::PositionKey;
    using ViewControllers = std::vector<std::shared_ptr<platform::ui::ViewController>>;
    static constexpr const char* FlightUpdateInfoNotification = IndoorModuleNotifications::FlightUpdateInfoNotification;
    static constexpr const char* SearchSelectPoiNotification = IndoorModuleNotifications::SearchSelectPoiNotification;
    static constexpr const char* catalogueReadyKey = "udCatReady";

    // The process's module, made on first use with the neighbours connected by then.
    static IndoorModule& shared();
    // The services and screens shared() is made with; connect them before its first use. For a
    // data manager, location service or flight tickets the host does not connect, shared() takes
    // the process's own (Module/DefaultNeighbours).
    static void connectNeighbours(ModuleNeighbours neighbours);

    explicit IndoorModule(ModuleNeighbours neighbours);
    IndoorModule(const IndoorModule&) = delete;
    IndoorModule& operator=(const IndoorModule&) = delete;

    // Debug switches by bit; 2 lets an element click on the map open the element-comment tool.
    std::int64_t _debugOption = 0;
    // Run by a tap on the map's flight card while the module holds no flight.
    std::function<void()> action;
    // Told each due geofence message while no map is shown; true when the host showed it.
    std::function<bool(const GeofenceNew&)> enterInGeofenceAction;

    // Null while no location service is connected.
    const std::shared_ptr<ModuleLocationService>& location() const { return neighbours_.location; }
    std::shared_ptr<Flight> flight() const;
    // The airport open in the map (read on the main queue), or none; none without a data manager.
    std::shared_ptr<_Airport> openAirport() const;
    // Its current control waits (read on the main queue), or none; none without a data manager.
    std::optional<AirportControls> openAirportControls() const;
    // A new background context of the store for one screen's own reads; none without a data manager.
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() const;
    std::optional<OutdoorTransitionPoint> _forceOutdoorTransitionPoint() const;

    // Downloads the POI catalogue when it is missing, then readies (and with true starts) the
    // location service; a changed language queues the drop of localized airport data.
    void start(bool requestIfNeed);
    void requestAirportsInfoFromIcaos(const std::vector<std::string>& icaos);
    std::optional<platform::Value> getPosition() const { return std::nullopt; }
    std::optional<platform::Value::Dictionary> getUserPosition() const;
    // Reduced-mobility options belong to the settings screens.
    void setPMR(bool) {}
    // Malformed flight data is ignored.
    void setFlightInfo(const platform::Value::Dictionary& flightInfo);
    // Without a dictionary the flight is cleared at once; a dictionary missing a mandatory key
    // answers that key's error. A flight is stored once completed, unless a later flight or a
    // clear came meanwhile.
    std::optional<CreateFlightError> setFlight(const std::optional<platform::Value::Dictionary>& flightInfo);
    // True when the airport's POIs and its cartography archive are stored.
    bool airportIsCached(const std::string& icao) const;
    std::string version() const;
    std::string build() const;
    void userActiveNotifications(UserNotificationKind kinds);

    // Opens the map on a shared position. The host's closure runs just before the navigation
    // stack becomes `after` followed by the map; false leaves everything as it was.
    bool manageUserActivity(const platform::UserActivity& activity,
                            const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                            const ViewControllers& after, const std::function<void()>& prepareToPresent);
    // True for the module's own notifications: marked "IndoorM" and naming an airport.
    static bool isIndoorResponse(const platform::Value::Dictionary& userInfo);
    // Opens the map on the airport of one of the module's notifications, as manageUserActivity does.
    bool manageNotificationResponse(const platform::Value::Dictionary& userInfo,
                                    const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                                    const ViewControllers& after, const std::function<void()>& prepareToPresent);
    // Pushes the list of a category's POIs in a stored airport. With an action, a selection pops
    // the list and hands the action the POI ids; without, the map opens on the first one.
    std::optional<OpenCategoryListError> loadCategory(
        std::int64_t idCat, const std::string& icao,
        const std::shared_ptr<platform::ui::NavigationController>& navigationController,
        std::function<void(const std::vector<std::string>& idPois)> action);

    // Debug: centres the outdoor leg's regions on a point (only before 2022).
    void _forceOutdoorTransitionIn(double lon, double lat);
    void _removeForceOT();

private:
    // Test support only: the next shared() is a new module over the neighbours connected by then.
    friend class ModuleSharedState;
    static void dropShared();

    // A member whose neighbour is not connected does without it, as without the screen, and says
    // what it skipped in one console line; none throws.
    template <typename T>
    static std::shared_ptr<T> connected(const std::shared_ptr<T>& neighbour, const char* whatIsSkipped);
    std::shared_ptr<ModuleDataManager> dataManager(const char* whatIsSkipped) const;
    std::shared_ptr<ModuleLocationService> locationService(const char* whatIsSkipped) const;
    std::shared_ptr<ModuleFlightTickets> flightTickets(const char* whatIsSkipped) const;
    std::shared_ptr<ModuleScreens> screens(const char* whatIsSkipped) const;

    std::shared_ptr<_Airport> fullyStoredAirport(const std::string& icao) const;
    void storeCompletedFlight(std::shared_ptr<Flight> flight, std::uint64_t request);
    static void present(const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                        ViewControllers stack, const std::shared_ptr<platform::ui::ViewController>& top,
                        const std::function<void()>& prepareToPresent);

    ModuleNeighbours neighbours_;
    mutable std::mutex mutex_;
    std::shared_ptr<Flight> flight_;
    std::uint64_t flightRequests_ = 0;  // flights set and clears, counted
    std::optional<OutdoorTransitionPoint> forcedTransitionPoint_;
};

}  // namespace palvexa
