/*
 * Builds routes from per-leg results, either fresh or after a recalculation, and turns their
 * totals into texts. Both builders fill the stretches in leg order and add up time and distance as
 * they go; the outdoor leg stays out of these totals and is added when the duration and length
 * texts are made. The sentence for reading aloud collects translated pieces chosen by the special
 * situations of the stretches, then joins them.
 */
#include "Model/Route/Route.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/foundation/Localization.h"
#include "Model/Route/RouteTexts.h"

namespace palvexa {

namespace {

// The platform's rounding of lengths and durations: halves away from zero.
std::int64_t roundedHalfAway(double value) { return static_cast<std::int64_t>(std::llround(value)); }

std::string verboseText(std::string_view key, std::string_view defaultValue) {
    return platform::Localization::shared().localized(key, defaultValue);
}
// The key doubles as the default text.
std::string verboseText(std::string_view key) { return verboseText(key, key); }

// The sentence's pieces carry stray blanks at their ends (and translations may too): joined with exactly
// one blank so that no two words run together or stand two blanks apart.
std::string joinedWithSingleBlanks(const std::vector<std::string>& pieces) {
    std::string sentence;
    for (const auto& piece : pieces) {
        const auto first = piece.find_first_not_of(' ');
        // An empty piece, or one of blanks only, adds nothing, not even a separator.
        if (first == std::string::npos) continue;
        const auto last = piece.find_last_not_of(' ');
        if (!sentence.empty()) sentence += ' ';
        sentence += piece.substr(first, last - first + 1);
    }
    return sentence;
}

}  // namespace

std::vector<Step> Stretch::stepsToShow() const {
    std::vector<Step> shown;
    // The copies keep their own index, so a step's place in this list can differ from its index in
    // the stretch.
    std::ranges::copy_if(steps, std::back_inserter(shown),
                         [](const Step& step) { return !step.instruction.hiddenInstruction; });
    return shown;
}

Route Route::fromRoutingResults(double routeHash, std::shared_ptr<const OutdoorRoute> outRoute,
                                std::span<const std::shared_ptr<platform::NTRoutingResult>> routes, bool userOrigin,
                                PointsToVisit pois, const BuildingNames* names) {
    Route route;
    route.outdoorRoute = std::move(outRoute);
    route.routeHash = routeHash;
    route.pois = std::move(pois);
    route.isUserOrigin = userOrigin;
    route.stretchs.reserve(routes.size());
    for (size_t i = 0; i < routes.size(); ++i) {
        // The loop position becomes the stretch index. Each result pointer is dereferenced here,
        // so it must not be null.
        route.stretchs.push_back(Stretch::fromRoutingResult(*routes[i], static_cast<int>(i), names));
        route.time += route.stretchs.back().time;
        route.distance += route.stretchs.back().distance;
    }
    return route;
}

Route Route::recalculated(std::shared_ptr<const OutdoorRoute> outRoute, Stretch currentStretch,
                          std::vector<Stretch> nextStretches, PointsToVisit pois, double routeHash) {
    Route route;
    route.outdoorRoute = std::move(outRoute);
    route.routeHash = routeHash;
    route.pois = std::move(pois);
    route.isUserOrigin = true;
    // The totals are read before the stretch is moved from.
    route.time = currentStretch.time;
    route.distance = currentStretch.distance;
    route.stretchs.push_back(std::move(currentStretch));
    for (size_t i = 0; i < nextStretches.size(); ++i) {
        auto& stretch = nextStretches[i];
        const int index = static_cast<int>(i) + 1;
        // Looking at the first step alone relies on all steps of a stretch carrying the same
        // index. When the user is on leg 1, old leg 2 arrives with index 2 and becomes 1 here,
        // since the fresh leg takes 0.
        if (!stretch.steps.empty() && stretch.steps.front().stretchIndex != index)
            for (auto& step : stretch.steps) step.stretchIndex = index;
        route.time += stretch.time;
        route.distance += stretch.distance;
        route.stretchs.push_back(std::move(stretch));
    }
    return route;
}

std::string Route::timeText(bool /*withPreposition*/) const {
    return routeDurationText(time + (outdoorRoute ? outdoorRoute->time() : 0));
}

std::string Route::distanteText() const {
    // Rounding each part first can differ from rounding the sum: 100.5 and 200.5 give 101 + 201 =
    // 302, not 301.
    return routeDistanceText(roundedHalfAway(distance) +
                             (outdoorRoute ? roundedHalfAway(outdoorRoute->distance()) : 0));
}

// Flags are compared for equality, so a step holding two of them counts for neither one alone.
double Route::distanceRouteBy(SpecialStep sp) const {
    double metres = 0;
    for (const auto& stretch : stretchs)
        for (const auto& step : stretch.steps)
            if (step.specialStep == sp && step.geometry.buildingID == -1) metres += step.distance;
    return metres;
}

std::string Route::verboseRoute() const {
    SpecialStep all;
    // The stretches' combined flags are united, so a situation in a single stretch is enough for
    // the sentence to mention it.
    for (const auto& stretch : stretchs) all = all | stretch.combineSpecialStep;
    const auto metresBy = [&](int member) { return std::to_string(roundedHalfAway(distanceRouteBy({member}))); };

    std::vector<std::string> pieces = {verboseText("Your destination is"), distanteText(),
                                       verboseText("away and it will take you "), timeText(false),
                                       verboseText("to get there.")};
    const bool byBus = all.contains(SpecialStep::bus);
    if (byBus) {
        pieces.insert(pieces.end(), {verboseText("You will travel", "You will travel "), metresBy(SpecialStep::bus),
                                     verboseText(" metres by bus,")});
    }
    if (all.contains(SpecialStep::train)) {
        // After a bus piece the train piece carries the sentence on with "and"; without one it has
        // to open the sentence itself.
        pieces.insert(pieces.end(), {byBus ? verboseText("and ") : verboseText("You will travel", "You will travel "),
                                     metresBy(SpecialStep::train), verboseText(" metres by train,")});
    }
    if (!byBus && !all.contains(SpecialStep::train))
        pieces.push_back(verboseText("You will travel on foot.", " You will travel on foot."));
    const bool passport = all.contains(SpecialStep::passportControl);
    if (passport) pieces.push_back(verboseText("You must go through a passport control"));
    if (all.contains(SpecialStep::securityControl)) {
        // The joining word is needed only when the passport piece stands before this one.
        if (passport) pieces.push_back(verboseText("and "));
        pieces.push_back(verboseText("you must cross a security control"));
    }
    if (!passport && !all.contains(SpecialStep::securityControl))
        pieces.push_back(verboseText("You won't go through any passport or security controls."));
    return joinedWithSingleBlanks(pieces);
}

platform::NTMapBounds operator+(const platform::NTMapBounds& a, const platform::NTMapBounds& b) {
    // Works on a copy, so neither operand changes.
    platform::NTMapBounds sum = a;
    sum.expandToContain(b);
    return sum;
}

}  // namespace palvexa
