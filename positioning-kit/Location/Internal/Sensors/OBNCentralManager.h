#pragma once
// Watches the Bluetooth adapter's power and authorization and tells its delegate either that
// Bluetooth is ready or which positioning error applies.
#include <memory>

#include "platform/foundation/Error.h"
#include "platform/sensors/CentralManager.h"

class OBNCentralManager;

class OBNCentralManagerDelegate {
public:
    virtual ~OBNCentralManagerDelegate() = default;
    // Bluetooth off (code 6) or not usable (code 7).
    virtual void centralManager(OBNCentralManager& manager, const platform::Error& error) = 0;
    virtual void centralManagerDidVerifyCorrectBleState() = 0;
};

class OBNCentralManager : public platform::CentralManagerDelegate,
                          public std::enable_shared_from_this<OBNCentralManager> {
public:
    // The one watcher; its platform manager shows the system's power alert.
    static std::shared_ptr<OBNCentralManager> sharedManager();

    // Becomes the platform manager's delegate and processes its current state at once.
    void startDetectingChangesInBleStatus();
    void stopDetectingChangesInBleStatus();

    void centralManagerDidUpdateState(platform::CentralManager& manager) override;
    // 0, 1: nothing; 5: ready; 4: Bluetooth off; 2, 3: Bluetooth unauthorized.
    void processCentralManagerState(platform::ManagerState state);
    void processIncorrectCentralManagerState(platform::ManagerState state);
    void centralManagerDidFailWithError(const platform::Error& error);

    std::shared_ptr<platform::CentralManager> centralManager;
    std::weak_ptr<OBNCentralManagerDelegate> delegate;

private:
    // Test support only: a test must not see the adapter state an earlier test's watcher learnt.
    friend class KitSharedState;
    static void dropSharedManager();
};
