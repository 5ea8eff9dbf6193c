/*
 * Turns the calculator's callback into a plain return value: the request goes out through
 * runOnMain, the caller's executor is run until the callback has reported, and the route is handed
 * back. A route can then be printed step by step, which also tells whether a shown step takes a
 * lift.
 */
#include "RouteGuidance.h"

#include <variant>

#include "DemoWindow.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/RouteCalculator.h"

namespace {
// A route is computed at once on the main queue; this is only a bound in real time.
constexpr double kRouteWaitSeconds = 15.0;
}  // namespace

std::optional<palvexa::Route> routeBetween(const std::string& icao, const palvexa::InLocation& from,
                                           const std::shared_ptr<palvexa::_Poi>& gate, palvexa::PMROption option,
                                           platform::ManualExecutor& executor) {
    palvexa::RouteCalculator::Sources sources;
    sources.openAirport = [] { return palvexa::DataManager::shared().crtAirport(); };
    palvexa::RouteCalculator calculator(icao, sources);
    std::optional<palvexa::Route> found;
    // Kept apart from `found` so that a failed calculation, which leaves `found` empty, ends the
    // wait at once instead of using up the bound.
    bool completed = false;
    runOnMain([&] {
        calculator.routeFrom(from, {palvexa::pointToVisit(gate)}, option,
                             [&](bool ok, std::optional<palvexa::Route> route, bool) {
                                 if (ok) found = std::move(route);
                                 completed = true;
                             });
    });
    executor.runUntil([&] { return completed; }, kRouteWaitSeconds);
    return found;
}

bool printInstructions(std::ostream& out, const palvexa::Route& route) {
    bool throughLift = false;
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.stepsToShow()) {
            if (const auto* change =
                    std::get_if<palvexa::StepInstruction::ChangeFloorAction>(&step.instruction.action)) {
                // Accumulates, so a later change by stairs does not clear a lift seen earlier.
                throughLift |= change->by == palvexa::StepInstruction::ChangeFloorType::elevator;
            }
            out << "   instruction: " << step.instruction.actionText() << "\n";
        }
    }
    return throughLift;
}
