#pragma once
// A motion detector of its own with the shared motion manager behind one start, stop and fill.
#include <memory>

#include "Location/Internal/Sensors/OBNMotionDetector.h"

class OBNActivityManagerProtocol {
public:
    virtual ~OBNActivityManagerProtocol() = default;
    virtual std::optional<platform::DeviceMotion> lastDeviceMotionData() const = 0;
};

class OBNActivityManager : public OBNMotionDetectorProtocol {
public:
    // Makes the manager with its detector, whose delegate it becomes.
    static std::shared_ptr<OBNActivityManager> make();

    void start();
    void stop();
    // A fresh pedometer reading, the detector's probability, then the motion manager's fields.
    void completeDataInMessage(OBNMOrbenaMessage* message);
    std::optional<platform::DeviceMotion> lastDeviceMotionData() const override;

    std::shared_ptr<OBNMotionDetector> obnMotionDetector;
    std::shared_ptr<OBNActivityManagerProtocol> delegate;
};
