/*
 * Carries the route and tuning values that the navigation manager copies when it accepts the
 * request. The setters apply the limits; the fields are public, so writing them directly bypasses
 * those limits.
 */
#pragma once
// What navigation follows (a route from the directions manager) and its thresholds.
#include <cstdint>
#include <memory>

#include "Model/Directions/OBNRoute.h"

// Process-wide defaults a host may change before creating requests.
extern int64_t DEFAULT_DISTANCE_TO_GOAL;
extern int64_t DEFAULT_OUTSIDE_ROUTE_THRESHOLD;
extern int64_t DEFAULT_FLOOR_CHANGE_THRESHOLD;
extern int64_t DEFAULT_CHANGE_INDICATION_THRESHOLD;
extern int64_t DEFAULT_INDICATIONS_INTERVAL;
extern int64_t DEFAULT_TIME_TO_FIRST_INDICATION;
extern int64_t DEFAULT_ROUND_INDICATIONS_STEP;
extern int64_t DEFAULT_TIME_TO_IGNORE_UNEXPECTED_FLOOR_CHANGES;

class OBNNavigationRequest {
public:
    OBNNavigationRequest();
    // Applies the defaults first, then replaces the placeholder route. A null route can be stored
    // here; the navigation manager refuses it with an error.
    explicit OBNNavigationRequest(std::shared_ptr<OBNRoute> route) : OBNNavigationRequest() {
        this->route = std::move(route);
    }

    // Metres, kept within 3 to 15.
    void setDistanceToGoalThreshold(int64_t metres);
    void setOutsideRouteThreshold(int64_t metres);
    // Stores the value unchanged, negative ones included, whereas the next setter writes the same
    // field but raises negatives to 0.
    void setDistanceToFloorChangeThreshold(int64_t metres) { distanceToFloorChangeThreshold = metres; }
    // Negative values become 0.
    void setDistanceToChangeFloorThreshold(int64_t metres) { distanceToFloorChangeThreshold = metres < 0 ? 0 : metres; }
    // Has no upper limit. At 0 the manager never advances an indication early, since its test
    // needs a distance below the threshold.
    void setDistanceToChangeIndicationThreshold(int64_t metres) {
        distanceToChangeIndicationThreshold = metres < 0 ? 0 : metres;
    }
    // Negative values are ignored.
    void setIndicationsInterval(int64_t millis) {
        if (millis >= 0) indicationsInterval = millis;
    }
    void setTimeToFirstIndication(int64_t millis) {
        if (millis >= 0) timeToFirstIndication = millis;
    }
    // 0 turns rounding off.
    void setRoundIndicationsStep(int64_t metres) {
        if (metres >= 0) roundIndicationsStep = metres;
    }
    void setTimeToIgnoreUnexpectedFloorChanges(int64_t millis) {
        if (millis >= 0) timeToIgnoreUnexpectedFloorChanges = millis;
    }

    std::shared_ptr<OBNRoute> route = std::make_shared<OBNRoute>();
    int64_t distanceToGoalThreshold = 15;
    int64_t outsideRouteThreshold = 9;
    int64_t distanceToFloorChangeThreshold = 15;
    int64_t distanceToChangeIndicationThreshold = 8;
    // These initial values remain when a setter ignores a negative default during construction.
    int64_t indicationsInterval = 0;
    int64_t timeToFirstIndication = 0;
    int64_t roundIndicationsStep = 0;
    int64_t timeToIgnoreUnexpectedFloorChanges = 0;
};
