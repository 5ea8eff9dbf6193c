#pragma once
// Runs a platform location manager either continuously or, with a compute interval, by asking
// for one fix every interval from a repeating timer. In the background it can switch to
// continuous updates at a background accuracy, and back to the timer when the app is active.
#include <cstdint>
#include <memory>
#include <optional>

#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "platform/foundation/Timer.h"
#include "platform/sensors/LocationManager.h"

class OBNConfigurableFrecuencyGpsManager : public std::enable_shared_from_this<OBNConfigurableFrecuencyGpsManager> {
public:
    enum State : std::uint32_t { Started = 0, Stopped = 1 };
    static constexpr double kTimerTolerance = 0.1;

    // Whether the host app declares background location updates (on the phone, "location" among
    // its background modes). The airport product does.
    static bool backgroundLocationModeDeclared;

    static std::shared_ptr<OBNConfigurableFrecuencyGpsManager> make();
    OBNConfigurableFrecuencyGpsManager();
    ~OBNConfigurableFrecuencyGpsManager();

    // Stores the code's accuracy as the background one; answers whether background updates are on.
    bool configureToWorkInBackgroundWithAccuracy(std::int64_t accuracyCode);
    // 0 best for navigation, 1 best, 2 hundred metres, 3 three kilometres, anything else best.
    static double transformToCoreLocationAccuracy(std::int64_t accuracyCode);
    bool allowBackgroundLocationUpdates();
    // Milliseconds; below one whole second means continuous updates.
    void startUpdatingLocationWithComputeInterval(std::int64_t milliseconds);
    void stopUpdatingLocation();

    void startUpdatingHeading() { gpsManager->startUpdatingHeading(); }
    void stopUpdatingHeading() { gpsManager->stopUpdatingHeading(); }
    void startRangingBeaconsInRegion(const platform::BeaconRegion& region) { gpsManager->startRangingBeacons(region); }
    void stopRangingBeaconsInRegion(const platform::BeaconRegion& region) { gpsManager->stopRangingBeacons(region); }
    void setDistanceFilter(double metres) { gpsManager->setDistanceFilter(metres); }
    void setDelegate(std::weak_ptr<platform::LocationManagerDelegate> delegate) {
        gpsManager->setDelegate(std::move(delegate));
    }
    std::shared_ptr<platform::LocationManagerDelegate> delegate() const { return gpsManager->delegate(); }
    void setForegroundAccuracy(double accuracy) { foregroundAccuracy = accuracy; }
    void setBackgroundAccuracy(double accuracy) { backgroundAccuracy = accuracy; }

    std::optional<platform::Error> verifyLocationManagerAuthorization() const;
    bool isInFrecuencyMode() const { return computeInterval > 0; }
    bool isStartedInFrecuencyMode() const { return state == Started && isInFrecuencyMode(); }
    bool shouldChangeModeInAppActiveTransitions() const;
    // Asks for a fix now, then every `seconds` (replacing, and stopping, any earlier timer).
    void createTimerWithComputeInterval(std::int64_t seconds);
    void requestOneGpsLocation();
    void registerToAppActiveUnactiveNotifications();
    void unRegisterToAppActiveUnactiveNotifications();
    void appWillResignActive();
    void appWillBecomeActive();

    std::shared_ptr<platform::LocationManager> gpsManager;
    std::shared_ptr<platform::Timer> gpsRequestTimer;
    std::int64_t computeInterval = 0;  // whole seconds
    std::uint32_t state = Stopped;
    double foregroundAccuracy = platform::kLocationAccuracyBest;
    double backgroundAccuracy = platform::kLocationAccuracyBest;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
};
