/*
 * Feeds the simulator's recorded walk through the same path as live fixes. Each call of
 * newDummyLocation() picks a record from the map's mode and startIndex_, then hands it to fixes_,
 * which works on the state_ created here. Starting or cancelling an outdoor leg changes that same
 * state_, and so decides whether the next record sends its GPS fix too.
 */
#include "Position/FakeLocation.h"

#include "platform/foundation/MainQueueCheck.h"

namespace palvexa {

// state_ has to be declared before fixes_, which shares it. The empty restart function means
// nothing further happens once the buffer is passed.
FakeLocation::FakeLocation(FakeLocationNeighbours neighbours)
    : neighbours_(std::move(neighbours)),
      state_(std::make_shared<LocationSourceState>(FixProcessing::kitBuildingLookup(neighbours_.airportData))),
      fixes_(state_, neighbours_.airportData, neighbours_.screens, {ORBENA_BUFFER, {}}) {
    simulator_.configureRoute_7();
}

void FakeLocation::newDummyLocation() {
    PALVEXA_ASSERT_ON_MAIN();
    const auto mode = neighbours_.map ? neighbours_.map->sharedMapMode() : std::nullopt;
    if (!mode) return;
    const MockRoute* record = nextRecord(*mode);
    if (!record) return;
    if (state_->outdoor.modeOutdoor()) {
        platform::Location gps;
        gps.coordinate = {record->latitudeGps, record->longitudeGps};
        fixes_.processLocations({gps});
    }
    fixes_.processOrbenaLocation(record->orbenaLocation());
}

const MockRoute* FakeLocation::nextRecord(SimulationMap::Mode mode) {
    const auto& track = simulator_.mockRoute;
    if (track.empty()) return nullptr;
    switch (mode) {
        case SimulationMap::Mode::explore:
            startIndex_ = 0;
            return &track.front();
        case SimulationMap::Mode::preRoute:
            return &track[std::min(startIndex_, track.size() - 1)];
        case SimulationMap::Mode::route:
            // With three records, route mode emits 0 and 1, then repeats 2 while the index stays
            // at 2.
            if (startIndex_ + 1 < track.size()) return &track[startIndex_++];
            return &track.back();
    }
    return nullptr;
}

void FakeLocation::startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID,
                                                      std::int64_t levelID, std::int64_t kind,
                                                      std::optional<InLocation> fixPos) {
    PALVEXA_ASSERT_ON_MAIN();
    state_->outdoor.start(pos, builID, levelID, kind, std::move(fixPos));
}

void FakeLocation::cancelOutdoorNavMode() {
    PALVEXA_ASSERT_ON_MAIN();
    state_->outdoor.cancel();
}

}  // namespace palvexa
