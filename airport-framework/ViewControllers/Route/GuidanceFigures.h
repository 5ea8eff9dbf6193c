#pragma once
// The figures the navigation screen shows for a matched point, worked out from the route snapshot the
// point was matched on: what is left of the route, the way to the step's manoeuvre, and the two steps
// after it.
#include <optional>
#include <string>

#include "Model/Route/Route.h"

namespace palvexa {

struct GuidanceFigures {
    double remainingMetres = 0;
    double remainingSeconds = 0;
    double metresToManoeuvre = 0;
    Step step;
    std::optional<Step> next1;
    std::optional<Step> next2;

    // None for a point whose stretch or step the route does not have.
    static std::optional<GuidanceFigures> of(const Route& route, const PointInRoute& point);
};

// "59 s" under a minute (fraction dropped), else whole minutes rounded half away from zero ("2 min").
std::string remainingTimeText(double seconds);
// Whole metres rounded half away from zero: "12 m".
std::string remainingDistanceText(double metres);
// The clock time in so many seconds from now, hours and minutes in the device's time zone.
std::string arrivalClockText(double secondsFromNow);

}  // namespace palvexa
