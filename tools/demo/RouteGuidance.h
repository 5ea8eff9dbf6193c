#pragma once
// Routes over the open airport to a gate, and the instructions of one printed and spoken.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Poi.h"
#include "platform/foundation/ManualExecutor.h"

struct GuidanceOutcome {
    std::optional<palvexa::Route> route;
    std::size_t spoken = 0;
    bool throughLift = false;
};

// The route over the open airport `icao` from a position to the gate; none when it has no way.
std::optional<palvexa::Route> routeBetween(const std::string& icao, const palvexa::InLocation& from,
                                           const std::shared_ptr<palvexa::_Poi>& gate, palvexa::PMROption option,
                                           platform::ManualExecutor& executor);

// The route from the user's position to the gate with the stored reduced-mobility option, its
// instructions printed and spoken into a WAV file, as the route preview's directions list them.
GuidanceOutcome guideTo(std::ostream& out, const std::string& icao, const std::shared_ptr<palvexa::_Poi>& gate,
                        const palvexa::InLocation& user, platform::ManualExecutor& executor,
                        const std::filesystem::path& wavFile);
