#pragma once
// What the facade asks of the services and screens around it, each as narrow as the facade uses
// it, so the module can be driven before and apart from them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Common/ModuleErrors.h"
#include "Model/InLocation.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/network/URLComponents.h"

namespace platform {
class ManagedObjectContext;
}
namespace platform::ui {
class ViewController;
}

namespace palvexa {

class _Airport;
class _AiCategory;
struct AirportControls;  // an airport's control waits (Model/Controls.h)
struct Flight;           // the user's flight (Module/Flight.h)
class CustomLocation;    // a shared position read from a link

// The data manager's part in start-up, preloading, the cached-airport queries and category lists.
class ModuleDataManager {
public:
    virtual ~ModuleDataManager() = default;
    // The store's view context, used on the main queue.
    virtual std::shared_ptr<platform::ManagedObjectContext> viewContext() = 0;
    // The import context; store work the facade hands over runs in its blocks.
    virtual std::shared_ptr<platform::ManagedObjectContext> backMOC() = 0;
    virtual std::shared_ptr<_Airport> crtAirport() const = 0;
    virtual void setCrtAirport(std::shared_ptr<_Airport> airport) = 0;
    // Sends the POI catalogue request unless one is under way (test and set of updatingCatalog).
    virtual void requestCatalogIfIdle() = 0;
    virtual void getOrUpdateAirportInfo(const std::string& icao) = 0;
    // Queues the drop of localized data on the import context.
    virtual void invalidateLocalizedDatas() = 0;
    // Call on the import context.
    virtual void deleteNotUseAirport(const std::vector<std::string>& keep) = 0;
    // A new background context of the store, private to the caller; none when the store cannot give one.
    virtual std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() { return nullptr; }
    // The open airport's current control waits, read on the main queue; none while unknown.
    virtual std::optional<AirportControls> crtAirportControls() const;
};

// The process's location service.
class ModuleLocationService {
public:
    virtual ~ModuleLocationService() = default;
    // Makes the service the delegate of its own platform location manager.
    virtual void becomeLocationManagerDelegate() = 0;
    virtual void setRequestIfNeed(bool requestIfNeed) = 0;
    virtual void startServices() = 0;
    // The last position dictionary built for the host (keys of PositionKey).
    virtual std::optional<platform::Value::Dictionary> userLastPos() const = 0;
    // Narrows the geofence session's list, when there is one, to the kinds the user accepts now.
    virtual void filterGeofencesByUserNotification() = 0;
    // The user's current position, read on the main queue.
    virtual std::optional<InLocation> userPosition() const { return std::nullopt; }
};

// The flight tickets' reading and completion of the host's flight.
class ModuleFlightTickets {
public:
    virtual ~ModuleFlightTickets() = default;
    // A flight, no flight (null) or the first mandatory key found missing.
    using FlightOrError = std::variant<std::shared_ptr<Flight>, CreateFlightError>;
    virtual FlightOrError flightFromDict(const platform::Value::Dictionary& dictionary) = 0;
    // Completes the flight from the store on the import context and hands it over there.
    virtual void completeFlight(std::shared_ptr<Flight> flight,
                                std::function<void(std::shared_ptr<Flight>)> completedFlight) = 0;
};

// The map screen, as the links, notifications and category lists open it.
class ModuleMapScreen {
public:
    using ReadyBlock = std::function<void(bool success, std::optional<platform::Error> error)>;
    virtual ~ModuleMapScreen() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setStartSharedLocation(std::shared_ptr<CustomLocation> location) = 0;
    virtual void _loadAirport(const std::string& icao, bool andDraw) = 0;
    virtual bool _loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock readyBlock) = 0;
};

// The search screen listing one category's POIs.
class ModuleSearchScreen {
public:
    using SelectionAction = std::function<void(const std::vector<std::string>& idPois)>;
    virtual ~ModuleSearchScreen() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setCat(std::shared_ptr<_AiCategory> category) = 0;
    virtual void setSelectionAction(SelectionAction action) = 0;
};

// Makes the screens and records the facade opens.
class ModuleScreens {
public:
    virtual ~ModuleScreens() = default;
    virtual std::shared_ptr<ModuleMapScreen> makeIndoorMapViewController() = 0;
    virtual std::shared_ptr<ModuleSearchScreen> makeMainSearchViewController() = 0;
    // Makes the shared map controller unless it exists.
    virtual void ensureSharedMapController() = 0;
    // The shared position a link's query items describe, or null when they do not.
    virtual std::shared_ptr<CustomLocation> customLocationWithParams(
        const std::vector<platform::URLQueryItem>& queryItems) = 0;
};

struct ModuleNeighbours {
    std::shared_ptr<ModuleDataManager> dataManager;
    std::shared_ptr<ModuleLocationService> location;
    std::shared_ptr<ModuleFlightTickets> flightTickets;
    std::shared_ptr<ModuleScreens> screens;
};

}  // namespace palvexa
