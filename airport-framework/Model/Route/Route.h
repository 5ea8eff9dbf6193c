#pragma once
// A computed route as plain values: the route with one stretch per leg, each stretch with its steps.
// Distances in metres and times in seconds as the router reports them; geometry in the router's
// Web Mercator coordinates with the floor level in the height (level x 5).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Model/Controls.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/Route/BuildingNames.h"
#include "Model/Route/GraphProperties.h"
#include "Model/Route/PointToVisit.h"
#include "Model/Route/StepGeometry.h"
#include "Model/Route/StepInstruction.h"
#include "platform/map/NTMapBounds.h"
#include "platform/map/NTRouting.h"

namespace palvexa {

struct Step {
    using Instruction = StepInstruction;
    using Geometry = StepGeometry;

    int stretchIndex = 0;
    int index = 0;  // position in its stretch
    double distance = 0;
    double time = 0;  // travel time plus both waits
    double waitEnter = 0;
    double waitExit = 0;
    double linkDistance = 0;  // link edges folded into this step
    double linkTime = 0;      // already part of `time`
    Instruction instruction;
    SpecialStep specialStep;
    Geometry geometry;
    bool hasFloorOrBuildingChange = false;
    int buildingAfter = -1;
    int floorAfter = 0;

    // The control id of a step past a control, when it has one.
    std::optional<std::string> controlID() const;
    // What to show while the user walks this step outside: the text, and whether the user has reached
    // the step's destination building. `buildingContaining` answers which building holds a WGS84 point.
    std::pair<std::optional<std::string>, bool> infoPosInOutdoorRoute(
        const platform::NTMapPos& pos, const Step* prevStep, const BuildingNames* names,
        const std::function<std::optional<std::int64_t>(double lon, double lat)>& buildingContaining) const;
    // Brings a control step's waits to its control's current wait; answers the seconds added.
    double incrementAfterUpdateTimeControl(const std::vector<Control>& controls, double nowSince1970);

    bool operator==(const Step&) const = default;
};

struct Stretch {
    double time = 0;      // sum of its steps' times
    double distance = 0;  // the router's total distance
    std::vector<Step> steps;
    SpecialStep combineSpecialStep;
    platform::NTMapBounds bbox;

    // One leg's routing result as steps; `names` (may be null) names the buildings and levels reached.
    static Stretch fromRoutingResult(const platform::NTRoutingResult& result, int indexOfStretch,
                                     const BuildingNames* names);

    // The steps whose instruction is not hidden.
    std::vector<Step> stepsToShow() const;

    bool operator==(const Stretch&) const = default;
};

struct Route {
    std::shared_ptr<const OutdoorRoute> outdoorRoute;
    double routeHash = 0;  // seconds since 2001-01-01T00:00:00Z when the route was made
    double time = 0;       // sum of the stretches' times (outdoor leg not included)
    double distance = 0;
    PointsToVisit pois;
    std::vector<Stretch> stretchs;
    bool isUserOrigin = false;

    // One stretch per routing result, in leg order.
    static Route fromRoutingResults(double routeHash, std::shared_ptr<const OutdoorRoute> outRoute,
                                    const std::vector<std::shared_ptr<platform::NTRoutingResult>>& routes,
                                    bool userOrigin, PointsToVisit pois, const BuildingNames* names);
    // After a recalculation: the fresh leg from the user, then the legs still to come, renumbered.
    static Route recalculated(std::shared_ptr<const OutdoorRoute> outRoute, Stretch currentStretch,
                              std::vector<Stretch> nextStretches, PointsToVisit pois, double routeHash);

    // Brings the waits of control steps to the controls' current waits, with the times that hold them.
    void updateTimeControls(const std::vector<Control>& controls, double nowSince1970);

    // Duration of the whole route, outdoor leg included: the natural unit under 3630 s, else hours and
    // minutes ("1 hr 30 min"). The text never starts with a preposition, whatever the flag.
    std::string timeText(bool withPreposition) const;
    // Length of the whole route, outdoor leg included, each rounded to whole metres before adding:
    // "12 km 5 m" above 9999 m, else "9999 m"; the same in every language.
    std::string distanteText() const;
    // One sentence for reading aloud: distance, time, the metres by bus and by train, and the controls.
    std::string verboseRoute() const;
    // Metres of the steps outside every building whose special situation is exactly `sp`.
    double distanceRouteBy(SpecialStep sp) const;
};

// A position matched on a route.
struct PointInRoute {
    platform::NTMapPos pos;
    int geometryIndexBefore = 0;
    int stepIndex = 0;
    int stretchIndex = 0;
    int buildID = -1;
    int levelID = 0;
};

// Bounds holding both.
platform::NTMapBounds operator+(const platform::NTMapBounds& a, const platform::NTMapBounds& b);

}  // namespace palvexa
