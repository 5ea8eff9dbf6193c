#pragma once
// Routes over the open airport to a gate, and the instructions of one as the route preview's
// directions list them.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Poi.h"
#include "platform/foundation/ManualExecutor.h"

// The route over the open airport `icao` from a position to the gate; none when it has no way.
std::optional<palvexa::Route> routeBetween(const std::string& icao, const palvexa::InLocation& from,
                                           const std::shared_ptr<palvexa::_Poi>& gate, palvexa::PMROption option,
                                           platform::ManualExecutor& executor);

// One "   instruction: " line for each step the route shows; true when one of them rides a lift.
bool printInstructions(std::ostream& out, const palvexa::Route& route);
