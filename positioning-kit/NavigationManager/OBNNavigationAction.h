/*
 * Offers two interchangeable policies behind one interface, made by static factory functions that
 * return shared pointers. A location goes in through updateLocation, and shouldUpdateNavigation
 * then reports the decision. The normal policy holds no state, while the floor transition carries
 * its decision, last floor and timer from one location to the next.
 */
#pragma once
// Whether a location may move navigation on: always, or during a floor change only once the
// user is seen on the floor left or the floor reached (or has stayed on another floor too long).
#include <cstdint>
#include <memory>
#include <string>

class OBNLocation;

class OBNNavigationAction {
public:
    // Virtual so that deleting an action through a base pointer runs the derived destructor.
    virtual ~OBNNavigationAction() = default;
    virtual void updateLocation(const OBNLocation& location, double dateMillis) = 0;
    virtual bool shouldUpdateNavigation() const = 0;
};

class OBNNormalNavigation final : public OBNNavigationAction {
public:
    void updateLocation(const OBNLocation&, double) override {}
    bool shouldUpdateNavigation() const override { return true; }
};

class OBNFloorTransitionHelper {
public:
    // Both times must share one clock in milliseconds. The comparison is strict, so a stay exactly
    // as long as the limit does not count as too long.
    static bool hasElapsedTooMuchTimeInWrongFloorSinceTime(double time, double timestampInWrongFloor,
                                                           int64_t millisToIgnoreLocationInWrongFloor) {
        return time - timestampInWrongFloor > static_cast<double>(millisToIgnoreLocationInWrongFloor);
    }
};

class OBNFloorTransition final : public OBNNavigationAction {
public:
    // The origin is copied into its own member before being moved into lastLocationFloor; this
    // relies on originFloor being declared first, as members initialise in declaration order.
    OBNFloorTransition(std::string originFloor, std::string destinationFloor,
                       int64_t millisToIgnoreLocationInWrongFloor)
        : originFloor(originFloor),
          destinationFloor(std::move(destinationFloor)),
          lastLocationFloor(std::move(originFloor)),
          millisToIgnoreLocationInWrongFloor(millisToIgnoreLocationInWrongFloor) {}

    void updateLocation(const OBNLocation& location, double dateMillis) override;
    bool shouldUpdateNavigation() const override { return shouldUpdate; }

    std::string originFloor;
    std::string destinationFloor;
    std::string lastLocationFloor;
    // Starts false, so navigation is held until a location has been processed.
    bool shouldUpdate = false;
    int64_t millisToIgnoreLocationInWrongFloor = 0;
    // Start of the current stay on an intermediate floor; 0 means none has been recorded yet.
    int64_t timestampInWrongFloor = 0;

private:
    void handleIntermediateFloor(const std::string& floor, double locationTime);
};

class OBNNavigationController {
public:
    static std::shared_ptr<OBNNavigationAction> defaultNavigationAction() {
        return std::make_shared<OBNNormalNavigation>();
    }
    // Each call makes a fresh transition with its own timer, so one object should serve one floor
    // change.
    static std::shared_ptr<OBNNavigationAction> createFloorTransition(const std::string& currentFloor,
                                                                      const std::string& destinationFloor,
                                                                      int64_t timeToIgnoreUnexpectedFloorChange) {
        return std::make_shared<OBNFloorTransition>(currentFloor, destinationFloor, timeToIgnoreUnexpectedFloorChange);
    }
};
