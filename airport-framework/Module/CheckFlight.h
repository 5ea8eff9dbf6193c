#pragma once
// Completes a flight with the display names of its two terminals, read from the stored buildings.
#include <functional>
#include <memory>

#include "Module/Flight.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa::CheckFlight {

// Returns at once. On the import context's queue, looks up the building of each terminal short
// name at its airport (by ICAO code) and hands a completed copy of the flight to the completion
// there. A name not found leaves its field as it was; the completion is always called.
void completeFlight(const std::shared_ptr<platform::ManagedObjectContext>& importContext, Flight flight,
                    std::function<void(Flight)> completedFlight);

}  // namespace palvexa::CheckFlight
