#pragma once
// The flight screens' test bed: the sample airport stored and open, its routing graph in the
// airport folder, the process's module over that store (the real flight reading and completion,
// the real location service started by the module, fed with fixes by a scripted kit), a phone
// window and a stand-in map screen that shows the flight card and records the POIs the sheet
// opens. Virtual time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/Controls.h"
#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "ModuleSandbox.h"
#include "Position/MultisourceLocation.h"
#include "SampleRoutePlaces.h"
#include "ProcessScreens.h"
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

// The positioning kit as the location service drives it: the test hands its fixes to the service's
// delegate on the main queue, as the kit does.
class ScriptedKit : public KitLocationSource {
public:
    void setDelegate(std::weak_ptr<KitLocationDelegate> delegate) override { delegate_ = std::move(delegate); }
    void requestLocationUpdates(const OBNLocationRequest&) override {}
    void removeUpdates() override {}
    // False when no delegate was set (the service was not started).
    bool deliver(const OBNLocation& fix);

private:
    std::weak_ptr<KitLocationDelegate> delegate_;
};

// The map screen's stand-in: the flight card at its bottom edge, run by the card's presenter over the
// card's neighbours.
class CardHostScreen : public platform::ui::ViewController, public FlightTicketMap {
public:
    explicit CardHostScreen(FlightCardNeighbours neighbours)
        : card(std::make_shared<FlightView>(neighbours.view())), neighbours_(std::move(neighbours)) {}
    void loadView() override;
    void viewDidLoad() override;
    bool _openPoi(std::int64_t idPoi) override {
        openedPois.push_back(idPoi);
        return true;
    }

    const std::shared_ptr<FlightView> card;
    std::unique_ptr<FlightCardPresenter> presenter;
    std::vector<std::int64_t> openedPois;

private:
    FlightCardNeighbours neighbours_;
};

class FlightScreensTest : public ::testing::Test, public StoredAirportsStore {
protected:
    FlightScreensTest();
    ~FlightScreensTest() override;

    // Sets the flight through the module and lets its completion and announcement run.
    void setFlight(const std::optional<platform::Value::Dictionary>& flight);
    // Shows a new stand-in map screen in the window, its card wired as the process wires the map's.
    std::shared_ptr<CardHostScreen> showMap(FlightCardNeighbours neighbours = processFlightCardNeighbours());
    // A kit fix at a sample POI's place, on its building's kit id and its level's kit floor; the
    // POI's building must be one the kit knows.
    void kitFixAt(std::int64_t idPoi);
    // A kit fix in no building, south of the airport.
    void kitFixOutdoors();
    // The module's user position.
    std::optional<InLocation> userPosition() const;
    // The route the ticket's walk should take, from an independent calculator on the same data
    // with the given control waits.
    std::optional<Route> routeTo(const InLocation& origin, const std::shared_ptr<const PointToVisit>& place,
                                 const std::optional<AirportControls>& controls = std::nullopt) const;
    std::optional<Route> routeTo(const InLocation& origin, std::int64_t idPoi) const {
        return routeTo(origin, placeOf(idPoi));
    }
    std::shared_ptr<const PointToVisit> placeOf(std::int64_t idPoi) const;
    // The ticket's states told to the host, in order.
    std::vector<std::string> ticketStates;
    std::string picturePath(const std::string& name) const;

    ModuleSandbox moduleSandbox;
    std::shared_ptr<ScriptedKit> kit = std::make_shared<ScriptedKit>();
    std::shared_ptr<MultisourceLocation> locationService;
    std::shared_ptr<_Airport> airport;
    // The open airport's control waits as the data manager holds them.
    std::optional<AirportControls> airportControls;
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
    int flightAnnouncements = 0;

private:
    class StoreAirportData;
    platform::ObserverToken statesToken_;
    platform::ObserverToken flightToken_;
};

}  // namespace palvexa::testing
