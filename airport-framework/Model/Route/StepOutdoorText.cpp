// The text shown while the user walks an outdoor step.
#include "Model/Route/Route.h"
#include "platform/foundation/Localization.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

// The flag in the result is true only when the position lies in buildingAfter; the other returns
// leave it false. A missing text means there is nothing to say, which happens outside the known
// buildings when the destination has no name.
std::pair<std::optional<std::string>, bool> Step::infoPosInOutdoorRoute(
    const platform::NTMapPos& pos, const Step* prevStep, const BuildingNames* names,
    const std::function<std::optional<std::int64_t>(double lon, double lat)>& buildingContaining) const {
    const auto L = [](std::string_view key) { return platform::localized(key); };
    const std::string waiting = L("Waiting for you to arrive at") + " ";
    const auto nameOf = [&](std::int64_t building) {
        return names ? names->buildingName(building).value_or("") : std::string();
    };
    const bool knowsDestination = names && names->hasBuilding(buildingAfter);
    // A building other than -1 marks an indoor step, which is answered without converting the
    // position or asking for the containing building.
    if (geometry.buildingID != -1)
        return {waiting + (knowsDestination ? nameOf(buildingAfter) : L("your destination")), false};
    platform::NTMapPos wgs84(0, 0);
    try {
        wgs84 = platform::NTEPSG3857().toWgs84(pos);
    } catch (...) {
    }
    const auto containing = buildingContaining ? buildingContaining(wgs84.getX(), wgs84.getY()) : std::nullopt;
    if (!containing) {
        if (knowsDestination) return {waiting + nameOf(buildingAfter), false};
        return {std::nullopt, false};
    }
    // The destination is tested before the building just left, so a route that goes out and comes
    // back into the same building still reports arrival.
    if (*containing == buildingAfter) return {L("You are in ") + nameOf(*containing), true};
    if (prevStep && *containing == prevStep->geometry.buildingID)
        return {waiting + nameOf(prevStep->buildingAfter), false};
    return {L("You are passing by ") + nameOf(*containing), false};
}

}  // namespace palvexa
