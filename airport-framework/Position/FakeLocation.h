#pragma once
// A location source for developers: it replays the built-in recorded walk, one fix per call of
// newDummyLocation(), through the same fix processing as the live service but over its own state,
// so its position, upload batch and geofence session are its own. Nothing in the product makes one;
// the module's service stays the live one. Main queue only.
#include <cstddef>
#include <memory>
#include <optional>

#include "Model/LocationService.h"
#include "Model/RouteSimulator/Simulator.h"
#include "Position/FixProcessing.h"
#include "Position/LocationSourceNeighbours.h"
#include "Position/LocationSourceState.h"
#include "Position/SimulationMap.h"

namespace palvexa {

struct FakeLocationNeighbours {
    std::shared_ptr<LocationAirportData> airportData;
    std::shared_ptr<LocationScreens> screens;
    std::shared_ptr<SimulationMap> map;
};

class FakeLocation : public LocationService {
public:
    // The replay never restarts a kit, so fixes inside an outline without a floor are only counted.
    static constexpr int ORBENA_BUFFER = 1000;

    // Builds the walk at once; starts nothing.
    explicit FakeLocation(FakeLocationNeighbours neighbours);

    // Emits one fix, chosen by the map's mode: exploring emits the first and rewinds, a preview
    // repeats the current one, a followed route moves on one fix per call and stays on the last.
    // On an outdoor leg the record's GPS fix goes first. Nothing while there is no map.
    void newDummyLocation();

    // LocationService
    std::optional<InLocation> userPosition() const override { return state_->userPosition; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID, std::int64_t levelID,
                                            std::int64_t kind, std::optional<InLocation> fixPos) override;
    void cancelOutdoorNavMode() override;

    Simulator& simulator() { return simulator_; }
    const Simulator& simulator() const { return simulator_; }
    // The index of the record that route mode emits next.
    std::size_t startIndex() const { return startIndex_; }
    LocationStatus locationAvailable() const { return LocationStatus::available; }
    bool bluetoothAvaible() const { return true; }
    const LocationSourceState& state() const { return *state_; }
    void setModeRouteOff(bool off) { state_->modeRouteOff = off; }

private:
    const MockRoute* nextRecord(SimulationMap::Mode mode);

    FakeLocationNeighbours neighbours_;
    std::shared_ptr<LocationSourceState> state_;
    FixProcessing fixes_;
    Simulator simulator_;
    std::size_t startIndex_ = 0;
};

}  // namespace palvexa
