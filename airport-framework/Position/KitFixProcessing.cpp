// The location service's processing of the kit's fixes: the outdoor-navigation filter, the airport
// building and level of a fix, and what goes to the map, the upload batch, the geofences and the
// host's dictionary.
#include "Position/MultisourceLocation.h"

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

// Needs a location whose position is set. The caller adds the building, floor and quality where it
// knows them.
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

// Steps run in a fixed order: build the kit's values, apply the outdoor filter, place the fix,
// then refresh the host dictionary with the outcome. The dictionary comes last because refresh()
// needs the status or the mapped values that placing yields.
void MultisourceLocation::processOrbenaLocation(const OBNLocation& location) {
    PALVEXA_ASSERT_ON_MAIN();
    if (!location.position) return;  // nothing to place
    const OBNPoint& point = *location.position;
    HostPositionFix fix;
    fix.kitValue = kitValueForm(kitPositionOf(point), lastTrueHeading_);
    const auto airport = openAirport();
    // While an outdoor leg is followed, a fix that is not admitted returns at once, leaving the
    // position and the dictionary as they were.
    if (outdoor_.modeOutdoor() && !outdoor_.admitKitFix(inOutdoorDestination(point, airport))) return;
    if (airport) {
        fix.airportOpen = true;
        fix.status = processWithAirport(location, *airport);
    } else {
        fix.mapped = processWithoutAirport(location);
    }
    userLastPos_.refresh(fix);
}

// True only when the fix lies in the airport building the outdoor leg ends in. The cheap
// comparison of kit ids comes first; the airport's buildings are searched only if it holds.
bool MultisourceLocation::inOutdoorDestination(const OBNPoint& point, const std::optional<OpenAirport>& airport) const {
    const auto kitBuilding = kitBuildingOf(point.buildingIdentifier);
    if (!kitBuilding || kitBuilding->value() != outdoor_.outdoorDestOrbenaId()) return false;
    if (!airport || !airport->buildings) return false;
    const auto candidates = airport->buildingsOfKitBuilding(*kitBuilding);
    if (candidates.empty()) return false;
    const auto coordinate = point.coordinate();
    // A lone candidate needs no geometry. With several, the coordinates and the floor, if known,
    // decide between them, and an undecided result counts as not in the destination.
    const auto building = candidates.size() == 1
                              ? std::optional<AirportBuilding>(candidates.front())
                              : airport->resolveBuildingIn(candidates, coordinate.longitude, coordinate.latitude,
                                                           kitFloorOf(point.floorIdentifier));
    return building && building->idBuilding.value() == outdoor_.outdoorDestBuild().value_or(0);
}

InLocation::Status MultisourceLocation::processWithAirport(const OBNLocation& location, const OpenAirport& airport) {
    const OBNPoint& point = *location.position;
    const auto coordinate = point.coordinate();
    const std::string icao = airport.icao.value_or("");
    askGeofenceSessionIfNone(icao);

    // An id that cannot be converted is treated as 0, which is distinct from kNoKitBuilding and so
    // is still looked up.
    const KitBuildingId kitBuilding = kitBuildingOf(point.buildingIdentifier).value_or(KitBuildingId{0});
    const KitFloorId kitFloor = kitFloorOf(point.floorIdentifier).value_or(KitFloorId{0});
    std::vector<AirportBuilding> candidates;
    if (kitBuilding != kNoKitBuilding) candidates = airport.buildingsOfKitBuilding(kitBuilding);
    std::optional<AirportBuilding> building;
    if (candidates.size() == 1) {
        building = candidates.front();
    } else if (candidates.size() > 1) {
        building = airport.resolveBuildingIn(candidates, coordinate.longitude, coordinate.latitude,
                                             kitFloorOf(point.floorIdentifier));
    }
    // The level decides whether the fix counts as indoor. Take a fix whose building is found but
    // whose floor has no level there: it goes on to the outline test and can end as inside or
    // outdoor.
    const auto level = building ? building->levelOnKitFloor(kitFloor) : std::nullopt;
    if (level) {
        auto position = positionAt(location, point.isIndoor(), InLocation::Status::indoor);
        position.buildingID = building->idBuilding.value();
        position.floorLevel = level->idLevel.value();
        position.indoorLocHighQuality = location.quality == 1;
        // userPosition_ is set before the map is told, so it already holds the new position if the
        // map's handler asks for it.
        userPosition_ = position;
        tellMap(position);
        postPosition(position, icao);
        checkGeofences(position);
        return InLocation::Status::indoor;
    }
    if (const auto inside = airport.buildingContainsPoint(coordinate.longitude, coordinate.latitude)) {
        // The kit keeps placing the user inside a terminal without a floor: start it afresh.
        if (orbenaOutdoorInSide_ <= ORBENA_BUFFER) {
            ++orbenaOutdoorInSide_;
        } else {
            restartOrbena();
        }
        auto position = positionAt(location, false, InLocation::Status::inside);
        // Only the building is known here, so floorLevel keeps its default, and the fix is neither
        // uploaded nor checked against geofences.
        position.buildingID = inside->idBuilding.value();
        userPosition_ = position;
        tellMap(position);
        return InLocation::Status::inside;
    }
    userPosition_ = positionAt(location, false, InLocation::Status::outdoor);
    tellMap(*userPosition_);
    return InLocation::Status::outdoor;
}

// Used while no airport is open. An empty result is not a failure: it makes the dictionary fall
// back to the kit's values. Neither userPosition_ nor the map is updated on this path.
std::optional<HostPosition> MultisourceLocation::processWithoutAirport(const OBNLocation& location) {
    const OBNPoint& point = *location.position;
    if (point.buildingIdentifier == "-1" || !neighbours_.airportData) return std::nullopt;
    if (!airportLite_) {
        airportLite_ = neighbours_.airportData->makeAirportLite();
        // The record starts from the kit building of the first fix that has one. That fix gets no
        // mapping, as the result is read from the next fix on.
        airportLite_->startWith(point.buildingIdentifier);
        return std::nullopt;
    }
    const auto record = airportLite_->snapshot();
    // A failed record is started again with the current fix's building, but the status tested next
    // is the earlier snapshot's, so this fix ends unmapped.
    if (record.status == AirportLite::Status::error) airportLite_->startWith(point.buildingIdentifier);
    if (record.status != AirportLite::Status::ready) return std::nullopt;
    askGeofenceSessionIfNone(record.icao);

    const auto coordinate = point.coordinate();
    std::vector<const BuildingLite*> candidates;
    for (const auto& building : record.buildings) {
        if (building.orbena_id == point.buildingIdentifier) candidates.push_back(&building);
    }
    const BuildingLite* building = candidates.size() == 1 ? candidates.front() : nullptr;
    // Several buildings may carry the same kit id, so the outline picks one. A candidate without
    // an outline cannot win here, and the order in the record settles an overlap.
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
    // For example, a kit floor with no entry in levels yields -99, and the position is still
    // posted with its building.
    const std::string floorId = floor != building->levels.end() ? floor->second : kUnmappedFloorId;
    auto position = positionAt(location, point.isIndoor(), InLocation::Status::indoor);
    position.buildingID = platform::numbers::parseInteger(building->id);
    position.floorLevel = platform::numbers::parseInteger(floorId);
    position.indoorLocHighQuality = location.quality == 1;
    postPosition(position, record.icao);
    checkGeofences(position);
    return mappedForm(kitPositionOf(point), *building);
}

// Does nothing once a session is held. Until then each placed fix asks again, and the last session
// delivered is the one kept.
void MultisourceLocation::askGeofenceSessionIfNone(const std::string& icao) {
    if (geofenceManager_ || !neighbours_.airportData) return;
    // The session is built on the store's queue; the field is only touched on the main queue.
    neighbours_.airportData->currentGeofence(icao, [self = weak_from_this()](GeofenceManager session) {
        // Only a weak reference crosses the two queues, so a pending request does not keep the
        // service alive. The lambda is mutable because a const capture could not be moved from.
        platform::onMain([self, session = std::move(session)]() mutable {
            if (auto service = self.lock()) service->geofenceManager_ = std::move(session);
        });
    });
}

void MultisourceLocation::postPosition(const InLocation& location, const std::string& icao) {
    postObjec_->appendPosition(PositionPostObject::make(location, icao, !modeRouteOff_, sharedMap() != nullptr));
}

void MultisourceLocation::checkGeofences(const InLocation& location) {
    // Fixes placed before the session arrives are not checked later, as nothing queues them.
    if (geofenceManager_) geofenceManager_->checkNewLocation({location.lon, location.lat, location.floorLevel});
}

}  // namespace palvexa
