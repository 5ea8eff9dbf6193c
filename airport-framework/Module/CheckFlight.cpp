#include "Module/CheckFlight.h"

#include "Model/_Building.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa::CheckFlight {
namespace {

// The display name of the airport's building with that short name; the codes go to the store as
// values, so any character in them is matched literally.
std::optional<std::string> buildingName(platform::ManagedObjectContext& context, const std::string& icao,
                                        const std::string& shortName) {
    auto request = _Building::fetchRequest();
    request.predicate = platform::key("airport.icao") == icao && platform::key("shortName") == shortName;
    const auto found = context.fetch(request);
    if (!found || found->empty()) return std::nullopt;
    return found->front()->name();
}

}  // namespace

void completeFlight(const std::shared_ptr<platform::ManagedObjectContext>& importContext, Flight flight,
                    std::function<void(Flight)> completedFlight) {
    importContext->perform([importContext, flight = std::move(flight), completedFlight = std::move(completedFlight)] {
        Flight completed = flight;
        if (completed.terminalOrigin) {
            if (auto name = buildingName(*importContext, completed.icaoOrigin, *completed.terminalOrigin)) {
                completed.origenTermName = std::move(name);
            }
        }
        if (completed.terminalDestination) {
            if (auto name = buildingName(*importContext, completed.icaoDestination, *completed.terminalDestination)) {
                completed.destinationTermName = std::move(name);
            }
        }
        completedFlight(std::move(completed));
    });
}

}  // namespace palvexa::CheckFlight
