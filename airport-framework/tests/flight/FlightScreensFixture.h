#pragma once
// The flight screens' test bed: the sample airport stored and open, its routing graph in the
// airport folder, the process's module over that store (the real flight reading and completion,
// a location service whose position the test feeds), a phone window and a stand-in map screen
// that shows the flight card and records the POIs the sheet opens. Virtual time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "ModuleSandbox.h"
#include "SampleRoutePlaces.h"
#include "ViewControllers/Flight/FlightCardPresenter.h"
#include "ViewControllers/Flight/FlightTicketMap.h"
#include "ViewControllers/Views/FlightView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace palvexa::testing {

// The sample airport's routing data and host flight dictionaries, made once per process.
struct SampleFlights {
    SampleRoutePlaces places;
    platform::Value::Dictionary departure, arrival, bare;
    static const SampleFlights& get();
};

// The module's location service as far as the screens read it: the position the test feeds.
class FedLocationService : public ModuleLocationService {
public:
    void becomeLocationManagerDelegate() override {}
    void setRequestIfNeed(bool) override {}
    void startServices() override {}
    std::optional<platform::Value::Dictionary> userLastPos() const override { return std::nullopt; }
    void filterGeofencesByUserNotification() override {}
    std::optional<InLocation> userPosition() const override { return position; }

    std::optional<InLocation> position;
};

// The map screen's stand-in: the flight card at its bottom edge, run by the card's presenter.
class CardHostScreen : public platform::ui::ViewController, public FlightTicketMap {
public:
    void loadView() override;
    void viewDidLoad() override;
    bool _openPoi(std::int64_t idPoi) override {
        openedPois.push_back(idPoi);
        return true;
    }

    std::shared_ptr<FlightView> card = std::make_shared<FlightView>();
    std::unique_ptr<FlightCardPresenter> presenter;
    std::vector<std::int64_t> openedPois;
};

class FlightScreensTest : public ::testing::Test, public StoredAirportsStore {
protected:
    FlightScreensTest();
    ~FlightScreensTest() override;

    // Sets the flight through the module and lets its completion and announcement run.
    void setFlight(const std::optional<platform::Value::Dictionary>& flight);
    // Shows a new stand-in map screen in the window.
    std::shared_ptr<CardHostScreen> showMap();
    // An indoor position at a sample POI's place.
    InLocation indoorAt(std::int64_t idPoi) const;
    // The route the ticket's walk should take, from an independent calculator on the same data.
    std::optional<Route> routeTo(const InLocation& origin, std::int64_t idPoi) const;
    std::shared_ptr<const PointToVisit> placeOf(std::int64_t idPoi) const;
    // The ticket's states told to the host, in order.
    std::vector<std::string> ticketStates;
    std::string picturePath(const std::string& name) const;

    ModuleSandbox moduleSandbox;
    std::shared_ptr<FedLocationService> location = std::make_shared<FedLocationService>();
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
    int flightAnnouncements = 0;

private:
    class StoreDataManager;
    platform::ObserverToken statesToken_;
    platform::ObserverToken flightToken_;
};

}  // namespace palvexa::testing
