#pragma once
// Indications of a route when it is computed, and of the rest of a route as seen from a user's
// position and heading while navigating.
#include <memory>
#include <mutex>
#include <optional>

#include "Directions/OBNIndicationsPostprocess.h"
#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/Directions/OBNRoute.h"

class OBNLocation;

class OBNIndicationsGenerator {
public:
    // One indication per step but the last (the first always), merged by the pipeline.
    OBNIndicationList generateWithRouteSteps(const OBNRouteStepList& steps, const OBNFloorsDictionary& floorsTable,
                                             float currentOrientation) const;
    static float calculateOrientationWithPreviousStep(const OBNRouteStep& previousStep,
                                                      const OBNRouteStep& currentStep);
    static OBNIndication indicationFromPointsWithOrientation(float orientation, const OBNRouteStep& routeStep,
                                                             const OBNFloorsDictionary& floorsTable);
};

class OBNIndicationsManager {
public:
    static OBNIndicationsManager& sharedInstance();

    OBNIndicationList indicationsFromRoute(const OBNRoute& route, const OBNDirectionsRequest& request);
    OBNIndicationList indicationsFromSteps(const OBNRouteStepList& steps, const OBNDirectionsRequest& request);
    static float calculateOrientationChangeWithRouteSteps(const OBNRouteStepList& steps, int32_t i,
                                                          float angleCurrentOrientation);
    static OBNIndication indicationFromStep(const OBNRouteStep& step, const std::shared_ptr<OBNPoint>& projection,
                                            float orientationChange, const OBNFloorsDictionary& floorsDict);
    // The indication that applies from a position inside the step; nothing when the next
    // indication lies before the step.
    std::optional<OBNIndication> indicationForRouteStep(const OBNRouteStep& step, const OBNLocation& location,
                                                        const OBNIndication& nextIndication, double distanceToNextStep,
                                                        const OBNRoute& route,
                                                        const std::shared_ptr<OBNPoint>& projection) const;
    std::optional<OBNIndication> indicationForLocation(const OBNLocation& location,
                                                       const std::shared_ptr<OBNPoint>& projection,
                                                       const OBNRouteStep* step, const OBNRoute* route) const;
    static OBNFloorsDictionary floorsDictionaryWithFloors(const OBNFloorList& floors);

    // The floors of the most recently computed route.
    OBNFloorsDictionary floorsDict() const;
    void setFloorsDict(OBNFloorsDictionary floors);
    const OBNIndicationsGenerator& indicationsGenerator() const { return generator_; }

private:
    mutable std::mutex mutex_;
    OBNFloorsDictionary floorsDict_;
    OBNIndicationsGenerator generator_;
};
