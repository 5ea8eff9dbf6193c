#include "RouteGuidance.h"

#include <variant>

#include "DemoWindow.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace {
// A route is computed at once on the main queue; this is only a bound in real time.
constexpr double kRouteWaitSeconds = 15.0;
// How far virtual time moves while the voice speaks.
constexpr double kSpeechStepSeconds = 0.1;
}  // namespace

std::optional<palvexa::Route> routeBetween(const std::string& icao, const palvexa::InLocation& from,
                                           const std::shared_ptr<palvexa::_Poi>& gate, palvexa::PMROption option,
                                           platform::ManualExecutor& executor) {
    palvexa::RouteCalculator::Sources sources;
    sources.openAirport = [] { return palvexa::DataManager::shared().crtAirport(); };
    palvexa::RouteCalculator calculator(icao, sources);
    std::optional<palvexa::Route> found;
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

GuidanceOutcome guideTo(std::ostream& out, const std::string& icao, const std::shared_ptr<palvexa::_Poi>& gate,
                        const palvexa::InLocation& user, platform::ManualExecutor& executor,
                        const std::filesystem::path& wavFile) {
    GuidanceOutcome outcome;
    outcome.route = routeBetween(icao, user, gate, palvexa::PMROption::current(), executor);
    if (!outcome.route) {
        out << "6. no route to the gate under the reduced-mobility option\n";
        return outcome;
    }
    const palvexa::Route& route = *outcome.route;
    out << "6. the route to the gate with the option " << palvexa::PMROption::current().rawValue << ": "
        << route.timeText(false) << ", " << route.distanteText() << "; " << route.verboseRoute() << "\n";
    platform::SpeechSynthesizer voice;
    const bool writing = voice.writeTo(wavFile);
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.stepsToShow()) {
            const std::string text = step.instruction.actionText();
            if (const auto* change =
                    std::get_if<palvexa::StepInstruction::ChangeFloorAction>(&step.instruction.action)) {
                outcome.throughLift |= change->by == palvexa::StepInstruction::ChangeFloorType::elevator;
            }
            out << "   instruction: " << text << "\n";
            if (!writing || text.empty()) continue;
            voice.speak({text});
            ++outcome.spoken;
        }
    }
    while (voice.isSpeaking()) executor.advanceBy(kSpeechStepSeconds);
    return outcome;
}
