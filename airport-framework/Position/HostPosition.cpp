/*
 * Builds the two forms of the host's position dictionary and keeps the latest one behind a lock.
 * Both forms start from the same coordinates and indoor flag and differ in whose building and
 * floor ids they carry. refresh() decides whether a fix is stored and in which form, and get()
 * hands out a copy, so a reader cannot see a half-written dictionary.
 */
#include "Position/HostPosition.h"

namespace palvexa {
namespace {

HostPosition commonValues(const KitPosition& fix) {
    return {{PositionKey::longitude, fix.longitude},
            {PositionKey::latitude, fix.latitude},
            {PositionKey::isIndoor, fix.isIndoor}};
}

}  // namespace

HostPosition kitValueForm(const KitPosition& fix, std::optional<float> lastTrueHeading) {
    HostPosition values = commonValues(fix);
    values[PositionKey::floorId] = fix.floorIdentifier;
    values[PositionKey::buildingId] = fix.buildingIdentifier;
    if (lastTrueHeading) values[PositionKey::bearing] = static_cast<double>(*lastTrueHeading);
    return values;
}

HostPosition mappedForm(const KitPosition& fix, const BuildingLite& building) {
    HostPosition values = commonValues(fix);
    const auto level = building.levels.find(fix.floorIdentifier);
    values[PositionKey::floorId] = level != building.levels.end() ? level->second : std::string(kUnmappedFloorId);
    values[PositionKey::buildingId] = building.id;
    return values;
}

void UserLastPosition::refresh(const HostPositionFix& fix) {
    if (fix.droppedByOutdoorNavigation) return;
    // With an airport open, an indoor or inside fix leaves the previous dictionary in place.
    if (fix.airportOpen && fix.status != InLocation::Status::outdoor) return;
    // Chosen before locking, so readers wait only for the move.
    HostPosition values = !fix.airportOpen && fix.mapped ? *fix.mapped : fix.kitValue;
    std::lock_guard lock(mutex_);
    stored_ = std::move(values);
}

std::optional<HostPosition> UserLastPosition::get() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

}  // namespace palvexa
