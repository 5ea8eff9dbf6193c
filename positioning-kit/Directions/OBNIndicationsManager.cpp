/*
 * Turns route steps into indications, each with a signed turn, a horizontal distance and a level
 * change. Whole lists come from the generator, which starts from a given heading, or from
 * indicationsFromSteps, which starts from the request's initial bearing; both add an end
 * indication where it applies and then run the post-processing pipeline. indicationsFromSteps also
 * stores the floors by identifier under the mutex, and the two calls that follow a location read
 * them later. Until floors are stored, those calls see level 0 for every floor.
 */
#include "Directions/OBNIndicationsManager.h"

#include <numbers>

#include "DebugTool/OBNConsole.h"
#include "Directions/OBNGeometricCalculus.h"
#include "Model/OBNLocation.h"

namespace {

// An unknown or null floor reads as level 0, which callers cannot tell from a real ground level of
// 0.
int64_t levelOfFloor(const std::string& identifier, const OBNFloorsDictionary& floors) {
    auto found = floors.find(identifier);
    return found == floors.end() || !found->second ? 0 : found->second->level();
}

// Needs both ends of the step to be non-null. The level change is signed: going from level 1 to
// level -1 gives -2, with -1 as the destination level.
OBNIndication indicationOfStep(const OBNRouteStep& step, float horizontalDistance, float orientationChange,
                               const OBNFloorsDictionary& floors) {
    const int64_t originLevel = levelOfFloor(step.from->floorIdentifier, floors);
    const int64_t destinationLevel = levelOfFloor(step.to->floorIdentifier, floors);
    return OBNIndication(step.index, step.index, orientationChange, horizontalDistance,
                         static_cast<float>(destinationLevel - originLevel), destinationLevel);
}

// Returns a reference, so the fallback has to be static; otherwise the reference points into the
// given point and lives no longer than its coordinate.
const OBNCartesianCoordinate& cartesian(const std::shared_ptr<OBNPoint>& point) {
    static const OBNCartesianCoordinate origin;
    return point && point->cartesianCoordinate ? *point->cartesianCoordinate : origin;
}

// The last step, of zero length on one floor, ends the route with an end indication.
void appendEndIndication(const OBNRouteStepList& steps, OBNIndicationList& indications) {
    // Any length below 1 counts as zero, and a route of a single step gets no end indication.
    if (steps.size() > 1 && steps.back()->stepDistance < 1.0f && !steps.back()->hasFloorChange()) {
        indications.push_back(OBNIndication::indicationWithEndAction());
    }
}

}  // namespace

OBNIndicationList OBNIndicationsGenerator::generateWithRouteSteps(const OBNRouteStepList& steps,
                                                                  const OBNFloorsDictionary& floorsTable,
                                                                  float currentOrientation) const {
    // Takes one full turn off a heading above π, so 3π/2 becomes -π/2.
    if (currentOrientation > std::numbers::pi_v<float>) currentOrientation -= 2.0f * std::numbers::pi_v<float>;
    OBNIndicationList indications;
    if (steps.empty()) return indications;
    // With no step before it, the first step is measured against the heading: facing 0 and walking
    // from (0, 0) to (0, 5) gives atan2(5, 0), or π/2, a left turn.
    const float firstTurn = OBNGeometricCalculus::angleDifferenceBetweenAngle(
        currentOrientation, cartesian(steps[0]->from), cartesian(steps[0]->to));
    indications.push_back(indicationFromPointsWithOrientation(firstTurn, *steps[0], floorsTable));
    // Step 0 is done above and the last step is left to appendEndIndication, so four steps add
    // indications for steps 1 and 2 here.
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        indications.push_back(indicationFromPointsWithOrientation(
            calculateOrientationWithPreviousStep(*steps[i - 1], *steps[i]), *steps[i], floorsTable));
    }
    appendEndIndication(steps, indications);
    return OBNPostProcessingPipeline::create().applyTo(indications);
}

// Gives the angle from the previous step's direction to the current one's: (0, 0) to (4, 0)
// followed by (4, 0) to (4, -3) gives atan2(-12, 0), or -π/2, a right turn.
float OBNIndicationsGenerator::calculateOrientationWithPreviousStep(const OBNRouteStep& previousStep,
                                                                    const OBNRouteStep& currentStep) {
    // After a floor change there is no walking direction to compare with, so the step counts as
    // straight on.
    if (previousStep.hasFloorChange()) return 0.0f;
    return OBNGeometricCalculus::angleBetweenA(cartesian(previousStep.from), cartesian(previousStep.to),
                                               cartesian(currentStep.from), cartesian(currentStep.to));
}

OBNIndication OBNIndicationsGenerator::indicationFromPointsWithOrientation(float orientation,
                                                                           const OBNRouteStep& routeStep,
                                                                           const OBNFloorsDictionary& floorsTable) {
    return indicationOfStep(routeStep, routeStep.stepDistance, orientation, floorsTable);
}

OBNIndicationsManager& OBNIndicationsManager::sharedInstance() {
    static OBNIndicationsManager manager;
    return manager;
}

// Returns a copy, so callers can search it without holding the lock while setFloorsDict replaces
// the stored one.
OBNFloorsDictionary OBNIndicationsManager::floorsDict() const {
    std::lock_guard lock(mutex_);
    return floorsDict_;
}

void OBNIndicationsManager::setFloorsDict(OBNFloorsDictionary floors) {
    std::lock_guard lock(mutex_);
    floorsDict_ = std::move(floors);
}

OBNFloorsDictionary OBNIndicationsManager::floorsDictionaryWithFloors(const OBNFloorList& floors) {
    OBNFloorsDictionary dictionary;
    for (const auto& floor : floors) {
        // Floors without an identifier are left out, and of two floors sharing one, emplace keeps
        // the first.
        if (floor && floor->identifier) dictionary.emplace(*floor->identifier, floor);
    }
    return dictionary;
}

OBNIndicationList OBNIndicationsManager::indicationsFromRoute(const OBNRoute& route,
                                                              const OBNDirectionsRequest& request) {
    return indicationsFromSteps(route.routeSteps, request);
}

OBNIndicationList OBNIndicationsManager::indicationsFromSteps(const OBNRouteStepList& steps,
                                                              const OBNDirectionsRequest& request) {
    // Returning here leaves the floors stored by an earlier call in place.
    if (!request.floors) {
        OBNConsole::write("Cannot compute indications. Floors information is not available");
        return {};
    }
    const OBNFloorsDictionary floors = floorsDictionaryWithFloors(*request.floors);
    setFloorsDict(floors);
    const float initialBearing = request.initialBearing();
    OBNIndicationList indications;
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list. A single step
    // yields nothing here, whereas generateWithRouteSteps yields an indication for it.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        const float turn = calculateOrientationChangeWithRouteSteps(steps, static_cast<int32_t>(i), initialBearing);
        indications.push_back(indicationFromStep(*steps[i], nullptr, turn, floors));
    }
    // The end indication goes in before post-processing, so the pipeline works on the complete
    // list.
    appendEndIndication(steps, indications);
    return OBNPostProcessingPipeline::create().applyTo(indications);
}

// The index is not checked, so i must be a valid position in steps. The bearing matters just for
// step 0.
float OBNIndicationsManager::calculateOrientationChangeWithRouteSteps(const OBNRouteStepList& steps, int32_t i,
                                                                      float angleCurrentOrientation) {
    if (i == 0) {
        return OBNGeometricCalculus::angleDifferenceBetweenAngle(angleCurrentOrientation, cartesian(steps[0]->from),
                                                                 cartesian(steps[0]->to));
    }
    return OBNIndicationsGenerator::calculateOrientationWithPreviousStep(*steps[i - 1], *steps[i]);
}

OBNIndication OBNIndicationsManager::indicationFromStep(const OBNRouteStep& step,
                                                        const std::shared_ptr<OBNPoint>& projection,
                                                        float orientationChange,
                                                        const OBNFloorsDictionary& floorsDict) {
    // With a projection, the distance is what remains to the end of the step; without one it is
    // the whole step.
    const float horizontal = projection ? step.to->distanceToPoint(*projection) : step.stepDistance;
    return indicationOfStep(step, horizontal, orientationChange, floorsDict);
}

// Regenerates indications from the current step onwards with the present heading, keeps the first
// and replaces its distance by what is left to walk.
std::optional<OBNIndication> OBNIndicationsManager::indicationForRouteStep(
    const OBNRouteStep& step, const OBNLocation& location, const OBNIndication& nextIndication,
    double distanceToNextStep, const OBNRoute& route, const std::shared_ptr<OBNPoint>&) const {
    if (route.routeSteps.empty()) return std::nullopt;
    // The step's index serves as its position in routeSteps, so the two have to agree.
    const int64_t first = step.index;
    // An end indication is represented by the index of the last step. The value is used just to
    // refuse a next indication that lies before the current step.
    const int64_t next = nextIndication.action == OBNIndicationActionEnd ? route.routeSteps.back()->index
                                                                         : nextIndication.originStepIndex;
    if (next < first || first < 0 || first >= static_cast<int64_t>(route.routeSteps.size())) return std::nullopt;
    const OBNRouteStepList rest(route.routeSteps.begin() + first, route.routeSteps.end());
    const float heading = location.cartesianBearing ? location.cartesianBearing->radians() : 0.0f;
    const OBNIndicationList generated = generator_.generateWithRouteSteps(rest, floorsDict(), heading);
    if (generated.empty()) return std::nullopt;
    OBNIndication current = generated.front();
    double distance = distanceToNextStep;
    // Post-processing can leave an indication spanning several steps. From step 3 to step 5 it
    // covers 3: distanceToNextStep stands in for the first, and the lengths of the other two are
    // added, so 2.5 with 4 and 6 gives 12.5.
    const int64_t covered = current.destinationStepIndex - current.originStepIndex + 1;
    for (int64_t i = 1; i < covered && i < static_cast<int64_t>(rest.size()); ++i) distance += rest[i]->stepDistance;
    current.horizontalDistance = static_cast<float>(distance);
    return current;
}

std::optional<OBNIndication> OBNIndicationsManager::indicationForLocation(const OBNLocation& location,
                                                                          const std::shared_ptr<OBNPoint>& projection,
                                                                          const OBNRouteStep* step,
                                                                          const OBNRoute* route) const {
    // The route only has to be present; its steps are not read here.
    if (!route || !step || !location.position || location.position->isOutdoor) return std::nullopt;
    const float heading = location.cartesianBearing ? location.cartesianBearing->radians() : 0.0f;
    // The turn is taken against the direction of the whole step, not the line from the user's
    // position to its end.
    const float turn =
        OBNGeometricCalculus::angleDifferenceBetweenAngle(heading, cartesian(step->from), cartesian(step->to));
    return indicationFromStep(*step, projection, turn, floorsDict());
}
