// Current control waits brought into routes already computed.
#include "Model/Route/Route.h"

#include <algorithm>

namespace palvexa {

// A step whose action is not a control has no id, and the update below then leaves it alone.
std::optional<std::string> Step::controlID() const {
    const auto* control = std::get_if<StepInstruction::ControlAction>(&instruction.action);
    return control ? control->id : std::nullopt;
}

double Step::incrementAfterUpdateTimeControl(const std::vector<Control>& controls, double nowSince1970) {
    const auto id = controlID();
    if (!id) return 0;
    const auto control = std::ranges::find(controls, *id, &Control::id);
    if (control == controls.end()) return 0;
    const double wait = control->currentWait(nowSince1970);
    if (waitEnter == wait) return 0;
    // The step holds the wait on entering and on leaving its control.
    const double added = 2 * wait - (waitEnter + waitExit);
    time += added;
    waitEnter = wait;
    waitExit = wait;
    return added;
}

void Route::updateTimeControls(const std::vector<Control>& controls, double nowSince1970) {
    for (auto& stretch : stretchs) {
        double added = 0;
        for (auto& step : stretch.steps) added += step.incrementAfterUpdateTimeControl(controls, nowSince1970);
        // The same change goes to the stretch and the route, which keeps both totals in step with
        // their steps' times.
        stretch.time += added;
        time += added;
    }
}

}  // namespace palvexa
