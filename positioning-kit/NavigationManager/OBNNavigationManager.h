#pragma once
// Follows a user along a route from the directions manager: for each location, the closest step
// on the user's floor, the user projected on it, what is left, and the indications; or that the
// user is outside the route or has reached the destination. Progress is computed on
// "computeProgressQueue"; the delegate hears on the main queue.
#include <memory>
#include <mutex>

#include "NavigationManager/OBNNavigationAction.h"
#include "NavigationManager/OBNNavigationProgress.h"
#include "NavigationManager/OBNNavigationRequest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

class OBNNavigationManager;

inline constexpr const char* kOBNNavigationErrorDomain = "OBNNavigationDomain";

// Every call is optional.
class OBNNavigationDelegate {
public:
    virtual ~OBNNavigationDelegate() = default;
    virtual void didUpdateProgress(OBNNavigationManager&, const std::shared_ptr<OBNNavigationProgress>&,
                                   const std::shared_ptr<OBNRoute>&) {}
    virtual void userOutsideRoute(OBNNavigationManager&, const std::shared_ptr<OBNRoute>&) {}
    virtual void destinationReachedOnRoute(OBNNavigationManager&, const std::shared_ptr<OBNRoute>&) {}
    virtual void didFailWithError(OBNNavigationManager&, const platform::Error&) {}
};

class OBNNavigationInterface {
public:
    virtual ~OBNNavigationInterface() = default;
    virtual void requestNavigationUpdates(const std::shared_ptr<OBNNavigationRequest>& request) = 0;
    virtual void updateWithLocation(const std::shared_ptr<OBNLocation>& location) = 0;
    virtual void removeUpdates() = 0;
    virtual bool isRunning() const = 0;
};

class OBNNavigationManager final : public OBNNavigationInterface,
                                   public std::enable_shared_from_this<OBNNavigationManager> {
public:
    static std::shared_ptr<OBNNavigationManager> sharedManager();
    static std::shared_ptr<OBNNavigationManager> make() { return std::make_shared<OBNNavigationManager>(); }

    void requestNavigationUpdates(const std::shared_ptr<OBNNavigationRequest>& request) override;
    void updateWithLocation(const std::shared_ptr<OBNLocation>& location) override;
    void removeUpdates() override;
    bool isRunning() const override;

    void setDelegate(std::shared_ptr<OBNNavigationDelegate> delegate);
    std::shared_ptr<OBNNavigationAction> navigationAction() const;
    std::shared_ptr<OBNNavigationProgress> lastNavigationProgress() const;
    // The route's indication after the one containing the current indication, passing over
    // floor changes that follow one another.
    static std::optional<OBNIndication> estimateNextIndicationFromCurrentIndication(
        const OBNRoute& route, const std::optional<OBNIndication>& current);
    // The point of the segment A–B closest to P; a zero-length segment gives A.
    static OBNCartesianCoordinate projection(const OBNCartesianCoordinate& point, const OBNCartesianCoordinate& a,
                                             const OBNCartesianCoordinate& b);

private:
    enum class Outcome { progress, outsideRoute, destinationReached };
    // Distances in metres that decide one progress; copied under the lock with the route.
    struct Thresholds {
        int64_t distanceToGoal = 15;
        int64_t outsideRoute = 9;
        int64_t distanceToFloorChange = 15;
        int64_t distanceToChangeIndication = 8;
    };
    void computeProgress();
    static Outcome progressOnRoute(const OBNRoute& route, const OBNBuilding& building, const OBNLocation& location,
                                   const Thresholds& thresholds, OBNNavigationProgress& progress);
    void postProcessIndications(OBNNavigationProgress& progress, double now);
    void switchNavigationAction(const OBNLocation& location, const OBNNavigationProgress& progress);
    void report(std::function<void(OBNNavigationDelegate&, OBNNavigationManager&)> call);
    void reportError(const char* info);

    platform::DispatchQueue computeProgressQueue_ = platform::DispatchQueue::serial("computeProgressQueue");
    mutable std::mutex mutex_;
    std::shared_ptr<OBNNavigationDelegate> delegate_;
    std::shared_ptr<OBNRoute> route_;
    std::shared_ptr<OBNBuilding> building_;
    std::shared_ptr<OBNNavigationRequest> request_;
    Thresholds thresholds_;
    int64_t indicationsInterval_ = 0;
    int64_t timeToFirstIndication_ = 0;
    int64_t roundIndicationsStep_ = 0;
    std::shared_ptr<OBNLocation> latestLocation_;
    std::shared_ptr<OBNNavigationProgress> lastNavigationProgress_;
    double lastIndicationUpdate_ = 0.0;
    double navigationStartedMillis_ = 0.0;
    std::shared_ptr<OBNNavigationAction> navigationAction_ = OBNNavigationController::defaultNavigationAction();
};
