/*
 * Turns a kit fix or a batch of platform fixes into the source's current position and passes it
 * on. A kit fix first meets the outdoor filter, then goes one of two ways: placed through the open
 * airport, or through the light airport record when none is open. The outcome ends in the host
 * dictionary, which refresh() updates last. Everything is kept in the shared state_, so the
 * outdoor mode, the geofence session and the upload batch carry over from one fix to the next.
 */
#include "Position/FixProcessing.h"

#include "Position/PositionPostObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace {

KitPosition kitPositionOf(const OBNPoint& point) {
    const auto coordinate = point.coordinate();
    return {coordinate.longitude, coordinate.latitude, point.buildingIdentifier, point.floorIdentifier,
            point.isIndoor()};
}

// The caller must have checked that location.position is set, as it is dereferenced here.
// Building, floor and quality keep their defaults until the caller fills them in.
InLocation positionAt(const OBNLocation& location, bool isIndoor, InLocation::Status status) {
    const auto coordinate = location.position->coordinate();
    InLocation position;
    position.lon = coordinate.longitude;
    position.lat = coordinate.latitude;
    position.isIndoor = isIndoor;
    position.accurancy = location.accuracy;
    position.status = status;
    return position;
}

}  // namespace

FixProcessing::FixProcessing(std::shared_ptr<LocationSourceState> state,
                             std::shared_ptr<LocationAirportData> airportData, std::shared_ptr<LocationScreens> screens,
                             FixProcessingParameters parameters)
    : state_(std::move(state)),
      airportData_(std::move(airportData)),
      screens_(std::move(screens)),
      parameters_(std::move(parameters)) {}

OutdoorNavigationMode::KitBuildingLookup FixProcessing::kitBuildingLookup(
    std::shared_ptr<LocationAirportData> airportData) {
    // The lookup keeps its own reference to the airport data and asks for the open airport on
    // every call, so its answer follows a change of airport. It gives no value when no airport is
    // open or the building is unknown.
    return [airportData = std::move(airportData)](std::int64_t buildingID) -> std::optional<std::int64_t> {
        const auto airport = airportData ? airportData->openAirport() : std::nullopt;
        if (!airport) return std::nullopt;
        const auto building = airport->buildingWithId(AirportBuildingId{buildingID});
        return building ? std::optional(building->orbenaID.value()) : std::nullopt;
    };
}

void FixProcessing::processOrbenaLocation(const OBNLocation& location) {
    PALVEXA_ASSERT_ON_MAIN();
    if (!location.position) return;  // nothing to place
    const OBNPoint& point = *location.position;
    HostPositionFix fix;
    fix.kitValue = kitValueForm(kitPositionOf(point), state_->lastTrueHeading);
    const auto airport = openAirport();
    // A refused fix ends here, before the position, the map, the upload batch or the dictionary is
    // touched. The destination test runs only while the outdoor mode is on.
    if (state_->outdoor.modeOutdoor() && !state_->outdoor.admitKitFix(inOutdoorDestination(point, airport))) return;
    if (airport) {
        fix.airportOpen = true;
        fix.status = processWithAirport(location, *airport);
    } else {
        fix.mapped = processWithoutAirport(location);
    }
    state_->userLastPos.refresh(fix);
}

// Matching the kit building is not enough, because several airport buildings can share one kit id.
// The fix must also resolve to the airport building the outdoor leg leads to.
bool FixProcessing::inOutdoorDestination(const OBNPoint& point, const std::optional<OpenAirport>& airport) const {
    const auto kitBuilding = kitBuildingOf(point.buildingIdentifier);
    if (!kitBuilding || kitBuilding->value() != state_->outdoor.outdoorDestOrbenaId()) return false;
    if (!airport || !airport->buildings) return false;
    const auto candidates = airport->buildingsOfKitBuilding(*kitBuilding);
    if (candidates.empty()) return false;
    const auto coordinate = point.coordinate();
    const auto building = candidates.size() == 1
                              ? std::optional<AirportBuilding>(candidates.front())
                              : airport->resolveBuildingIn(candidates, coordinate.longitude, coordinate.latitude,
                                                           kitFloorOf(point.floorIdentifier));
    return building && building->idBuilding.value() == state_->outdoor.outdoorDestBuild().value_or(0);
}

InLocation::Status FixProcessing::processWithAirport(const OBNLocation& location, const OpenAirport& airport) {
    const OBNPoint& point = *location.position;
    const auto coordinate = point.coordinate();
    const std::string icao = airport.icao.value_or("");
    askGeofenceSessionIfNone(icao);

    const KitBuildingId kitBuilding = kitBuildingOf(point.buildingIdentifier).value_or(KitBuildingId{0});
    const KitFloorId kitFloor = kitFloorOf(point.floorIdentifier).value_or(KitFloorId{0});
    std::vector<AirportBuilding> candidates;
    // kNoKitBuilding marks airport buildings the kit does not position in, so looking it up would
    // match buildings unrelated to this fix.
    if (kitBuilding != kNoKitBuilding) candidates = airport.buildingsOfKitBuilding(kitBuilding);
    std::optional<AirportBuilding> building;
    if (candidates.size() == 1) {
        building = candidates.front();
    } else if (candidates.size() > 1) {
        // The resolver receives the optional floor, not the 0 put in above for a missing one, so
        // it can tell an unknown floor from floor 0.
        building = airport.resolveBuildingIn(candidates, coordinate.longitude, coordinate.latitude,
                                             kitFloorOf(point.floorIdentifier));
    }
    // A building without a level for this floor counts as unplaced, and the fix falls through to
    // the outline test below.
    const auto level = building ? building->levelOnKitFloor(kitFloor) : std::nullopt;
    if (level) {
        auto position = positionAt(location, point.isIndoor(), InLocation::Status::indoor);
        position.buildingID = building->idBuilding.value();
        position.floorLevel = level->idLevel.value();
        position.indoorLocHighQuality = location.quality == 1;
        // The position is stored before the map, the batch and the geofences are told. Of the
        // three outcomes with an open airport, only this one is uploaded and checked against
        // geofences.
        state_->userPosition = position;
        tellMap(position);
        postPosition(position, icao);
        checkGeofences(position);
        return InLocation::Status::indoor;
    }
    if (const auto inside = airport.buildingContainsPoint(coordinate.longitude, coordinate.latitude)) {
        // The kit keeps placing the user inside a terminal without a floor: start it afresh.
        if (state_->orbenaOutdoorInSide <= parameters_.orbenaBuffer) {
            ++state_->orbenaOutdoorInSide;
        } else if (parameters_.restartKit) {
            parameters_.restartKit();
        }
        // The kit's own indoor flag is overridden with false here, and the status inside carries
        // the difference from a plain outdoor fix.
        auto position = positionAt(location, false, InLocation::Status::inside);
        position.buildingID = inside->idBuilding.value();
        state_->userPosition = position;
        tellMap(position);
        return InLocation::Status::inside;
    }
    state_->userPosition = positionAt(location, false, InLocation::Status::outdoor);
    tellMap(*state_->userPosition);
    return InLocation::Status::outdoor;
}

// Returns the mapped dictionary values, or nothing when the fix cannot be mapped, in which case
// the host gets the kit's own values. The first usable fix only starts the light record; later
// fixes read its snapshot. This path uploads and checks geofences, but leaves userPosition and the
// map alone.
std::optional<HostPosition> FixProcessing::processWithoutAirport(const OBNLocation& location) {
    const OBNPoint& point = *location.position;
    if (point.buildingIdentifier == "-1" || !airportData_) return std::nullopt;
    auto& airportLite = state_->airportLite;
    if (!airportLite) {
        airportLite = airportData_->makeAirportLite();
        airportLite->startWith(point.buildingIdentifier);
        return std::nullopt;
    }
    const auto record = airportLite->snapshot();
    // The snapshot was taken before this new start, so the fix that triggers the retry still
    // returns without a mapping.
    if (record.status == AirportLite::Status::error) airportLite->startWith(point.buildingIdentifier);
    if (record.status != AirportLite::Status::ready) return std::nullopt;
    askGeofenceSessionIfNone(record.icao);

    const auto coordinate = point.coordinate();
    // The pointers lead into record, the local snapshot, and must not outlive this call.
    std::vector<const BuildingLite*> candidates;
    for (const auto& building : record.buildings) {
        if (building.orbena_id == point.buildingIdentifier) candidates.push_back(&building);
    }
    // A single match is taken without looking at its outline. Among several, the first whose
    // outline contains the point wins, and with no such outline the fix stays unmapped.
    const BuildingLite* building = candidates.size() == 1 ? candidates.front() : nullptr;
    if (candidates.size() > 1) {
        for (const auto* candidate : candidates) {
            const auto& outline = candidate->geofence ? candidate->geofence->geometry : nullptr;
            if (outline && outlineContains(*outline, coordinate.longitude, coordinate.latitude)) {
                building = candidate;
                break;
            }
        }
    }
    if (!building) return std::nullopt;

    const auto floor = building->levels.find(point.floorIdentifier);
    // A floor missing from the building's levels does not discard the fix: it is still posted and
    // mapped, with -99 as its floor.
    const std::string floorId = floor != building->levels.end() ? floor->second : kUnmappedFloorId;
    auto position = positionAt(location, point.isIndoor(), InLocation::Status::indoor);
    position.buildingID = platform::numbers::parseInteger(building->id);
    position.floorLevel = platform::numbers::parseInteger(floorId);
    position.indoorLocHighQuality = location.quality == 1;
    postPosition(position, record.icao);
    checkGeofences(position);
    return mappedForm(kitPositionOf(point), *building);
}

// Called on each placed fix, so requests repeat until a session arrives, and a later answer
// replaces an earlier one. The weak pointer lets the state go while a request is pending; the
// session is then dropped.
void FixProcessing::askGeofenceSessionIfNone(const std::string& icao) {
    if (state_->geofenceManager || !airportData_) return;
    // The session is built on the store's queue; the field is only touched on the main queue.
    airportData_->currentGeofence(icao, [weakState = std::weak_ptr(state_)](GeofenceManager session) {
        platform::onMain([weakState, session = std::move(session)]() mutable {
            if (auto state = weakState.lock()) state->geofenceManager = std::move(session);
        });
    });
}

void FixProcessing::postPosition(const InLocation& location, const std::string& icao) {
    state_->postObjec->appendPosition(
        PositionPostObject::make(location, icao, !state_->modeRouteOff, sharedMap() != nullptr));
}

void FixProcessing::checkGeofences(const InLocation& location) {
    if (state_->geofenceManager) {
        state_->geofenceManager->checkNewLocation({location.lon, location.lat, location.floorLevel});
    }
}

// When the outdoor mode returns no position, the current one stays. A position from here reaches
// the map only, not the upload batch, the geofences or the host dictionary.
void FixProcessing::processLocations(const std::vector<platform::Location>& locations) {
    PALVEXA_ASSERT_ON_MAIN();
    const auto position = state_->outdoor.processLocations(locations);
    if (!position) return;
    state_->userPosition = position;
    tellMap(*position);
}

std::optional<OpenAirport> FixProcessing::openAirport() const {
    return airportData_ ? airportData_->openAirport() : std::nullopt;
}

std::shared_ptr<LocationMapScreen> FixProcessing::sharedMap() const {
    return screens_ ? screens_->sharedMap() : nullptr;
}

void FixProcessing::tellMap(const InLocation& location) const {
    if (auto map = sharedMap()) map->userNewLocation(location);
}

}  // namespace palvexa
