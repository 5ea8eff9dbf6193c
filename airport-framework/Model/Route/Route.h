#pragma once
// A computed route as plain values: the route with one stretch per leg, each stretch with its steps.
// Distances in metres and times in seconds as the router reports them; geometry in the router's
// Web Mercator coordinates with the floor level in the height (level x 5).
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Model/Controls.h"
#include "Model/InLocation.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/Route/BuildingNames.h"
#include "Model/Route/GraphProperties.h"
#include "Model/Route/PointToVisit.h"
#include "Model/Route/StepGeometry.h"
#include "Model/Route/StepInstruction.h"
#include "platform/map/NTMapBounds.h"
#include "platform/map/NTRouting.h"

namespace palvexa {

// A position matched on a route: where on which step of which stretch, and the building and level
// the match was asked for (-1: outside every building).
struct PointInRoute {
    platform::NTMapPos pos;
    int geometryIndexBefore = 0;
    int stepIndex = 0;
    int stretchIndex = 0;
    int buildID = -1;
    int levelID = 0;

    // The matched point as a framework position, indoors unless the building is -1.
    InLocation location() const;
};

// The nearest point of a route element to a position, and how far the position lies from it.
struct RouteMatch {
    double distance = 0;
    PointInRoute point;
};

// What is still ahead of a matched point.
struct RemainingWay {
    double dist = 0;  // metres
    double time = 0;  // seconds
};

struct Step {
    using Instruction = StepInstruction;
    using Geometry = StepGeometry;

    // Not defaulted: a defaulted one would have each new step in a list cleared whole before its
    // members take their initial values, and a route makes many steps.
    Step() {}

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

    // Whether a position on that building and level can lie on this step: a geometry of at least two
    // points on that level of that building, or, for a user outside (-1), a bus or train step.
    bool takesPartInMatching(int inBuild, int andLevel) const;
    // The nearest point of the step's segments (ties keep the earlier segment); none when the step
    // takes no part. The point echoes the asked building and level.
    std::optional<RouteMatch> distanceAndNearPointTo(const platform::NTMapPos& pos, int inBuild, int andLevel) const;

    // Same place in the same route with the same length, time and instruction text.
    bool operator==(const Step& other) const;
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

    // The nearest point over the steps (ties keep the earlier step); none when no step takes part.
    std::optional<RouteMatch> distanceAndNearPointTo(const platform::NTMapPos& pos, int inBuild, int andLevel) const;
    // The location in the map projection, on its building and level (each 0 when absent).
    std::optional<RouteMatch> distanceAndNearPointTo(const InLocation& location) const;
    // From the point to the stretch's end: the rest of its step (exit wait whole, entry wait dropped,
    // walking scaled) and every later step. Nothing for a step index outside the stretch.
    RemainingWay remainingDistanceAndTime(const PointInRoute& point) const;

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
                                    std::span<const std::shared_ptr<platform::NTRoutingResult>> routes, bool userOrigin,
                                    PointsToVisit pois, const BuildingNames* names);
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

    // Matching over the stretches, as a stretch matches over its steps.
    std::optional<RouteMatch> distanceAndNearPointTo(const platform::NTMapPos& pos, int inBuild, int andLevel) const;
    std::optional<RouteMatch> distanceAndNearPointTo(const InLocation& location) const;
    // From the point to the route's end, outdoor leg not included; nothing for a point outside the route.
    RemainingWay remainingDistanceAndTime(const PointInRoute& point) const;

    // The place a stretch leads to: for a route from the user, stretch i goes to pois[i]; from a chosen
    // origin the list starts with the origin, so to pois[i + 1]. None past the list.
    std::shared_ptr<const PointToVisit> destinationOfStretch(size_t stretchIndex) const;
    // The places still to visit from that stretch on (its destination first).
    PointsToVisit destinationsFromStretch(size_t stretchIndex) const;

    // The point is on the stretch's last level and strictly within 15 projected units of its end.
    bool checkIfRouteHasFinish(const PointInRoute& pt, int thisStretch) const;
    // The level of the route's first step in that building.
    std::optional<int> defaultLevel(int building) const;
    // The first point of the route's first step on that building and level.
    std::optional<platform::NTMapPos> firstPointIn(int building, int level) const;
    // Where the stretch's destination lies as the user reaches the stretch's end: the text and the
    // image name; "in front" when nothing can be told.
    std::pair<std::string, std::string> relativeDestinationPos(int stretchIndex) const;
    // The step `increment` places after a step, counting on into the following stretches.
    std::optional<Step> nextStepAfter(int stretchIndex, int steptIndex, int increment) const;
    // The route's start as a matched point; (0, 0) with every index 0 when it has none.
    PointInRoute firstPointInRoute() const;

    // Same length and time with equal stretches; hash, places, outdoor leg and origin aside.
    bool operator==(const Route& other) const;
};

// Bounds holding both.
platform::NTMapBounds operator+(const platform::NTMapBounds& a, const platform::NTMapBounds& b);

}  // namespace palvexa
