#pragma once
// Recording stand-ins for the services and screens around the module facade.
#include <memory>
#include <string>
#include <vector>

#include "Module/Flight.h"
#include "Model/Other Models/CustomLocation.h"
#include "Module/ModuleNeighbours.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

namespace testing {

class FakeDataManager : public ModuleDataManager {
public:
    FakeDataManager(std::shared_ptr<platform::ManagedObjectContext> view,
                    std::shared_ptr<platform::ManagedObjectContext> import)
        : view_(std::move(view)), import_(std::move(import)) {}

    std::shared_ptr<platform::ManagedObjectContext> viewContext() override { return view_; }
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override { return import_; }
    std::shared_ptr<_Airport> crtAirport() const override { return crtAirport_; }
    void setCrtAirport(std::shared_ptr<_Airport> airport) override { crtAirport_ = std::move(airport); }
    void requestCatalogIfIdle() override { ++catalogueRequests; }
    void getOrUpdateAirportInfo(const std::string& icao) override { airportRequests.push_back(icao); }
    void invalidateLocalizedDatas() override { ++invalidations; }
    void deleteNotUseAirport(const std::vector<std::string>& keep) override { deletionsKeeping.push_back(keep); }

    int catalogueRequests = 0;
    int invalidations = 0;
    std::vector<std::string> airportRequests;
    std::vector<std::vector<std::string>> deletionsKeeping;

private:
    std::shared_ptr<platform::ManagedObjectContext> view_;
    std::shared_ptr<platform::ManagedObjectContext> import_;
    std::shared_ptr<_Airport> crtAirport_;
};

class FakeLocationService : public ModuleLocationService {
public:
    void becomeLocationManagerDelegate() override { calls.push_back("delegate"); }
    void setRequestIfNeed(bool requestIfNeed) override {
        calls.push_back(requestIfNeed ? "requestIfNeed true" : "requestIfNeed false");
    }
    void startServices() override { calls.push_back("startServices"); }
    std::optional<platform::Value::Dictionary> userLastPos() const override { return lastPosition; }
    void filterGeofencesByUserNotification() override { calls.push_back("filterGeofences"); }

    std::vector<std::string> calls;
    std::optional<platform::Value::Dictionary> lastPosition;
};

// Reads "numVuelo" only: missing fails, "-" yields no flight. Completion names the departure
// terminal "completed".
class FakeFlightTickets : public ModuleFlightTickets {
public:
    FlightOrError flightFromDict(const platform::Value::Dictionary& dictionary) override;
    void completeFlight(std::shared_ptr<Flight> flight,
                        std::function<void(std::shared_ptr<Flight>)> completedFlight) override;

    std::shared_ptr<platform::ManagedObjectContext> importContext;
    bool completedOnImportQueue = false;
};

class FakeMapScreen : public platform::ui::ViewController, public ModuleMapScreen {
public:
    std::shared_ptr<platform::ui::ViewController> viewController() override { return self.lock(); }
    void setStartSharedLocation(std::shared_ptr<CustomLocation> location) override {
        startSharedLocation = std::move(location);
    }
    void _loadAirport(const std::string& icao, bool andDraw) override { loadedAirports.push_back({icao, andDraw}); }
    bool _loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock) override {
        openedPois.push_back({idPoi, icao});
        return true;
    }

    std::weak_ptr<FakeMapScreen> self;
    std::shared_ptr<CustomLocation> startSharedLocation;
    std::vector<std::pair<std::string, bool>> loadedAirports;
    std::vector<std::pair<std::int64_t, std::string>> openedPois;
};

class FakeSearchScreen : public platform::ui::ViewController, public ModuleSearchScreen {
public:
    std::shared_ptr<platform::ui::ViewController> viewController() override { return self.lock(); }
    void setCat(std::shared_ptr<_AiCategory> category) override { cat = std::move(category); }
    void setSelectionAction(SelectionAction action) override { selectionAction = std::move(action); }

    std::weak_ptr<FakeSearchScreen> self;
    std::shared_ptr<_AiCategory> cat;
    SelectionAction selectionAction;
};

// Shared positions are read as the module reads them by default.
class FakeScreens : public ModuleScreens {
public:
    std::shared_ptr<ModuleMapScreen> makeIndoorMapViewController() override;
    std::shared_ptr<ModuleSearchScreen> makeMainSearchViewController() override;
    void ensureSharedMapController() override { ++sharedMapControllerRequests; }
    std::shared_ptr<CustomLocation> customLocationWithParams(const std::vector<platform::URLQueryItem>& items) override;

    std::vector<std::shared_ptr<FakeMapScreen>> maps;
    std::vector<std::shared_ptr<FakeSearchScreen>> searches;
    int sharedMapControllerRequests = 0;
};

}  // namespace testing
}  // namespace palvexa
