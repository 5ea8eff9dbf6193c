/*
 * Joins a private motion detector to the shared motion manager, so both are started, stopped and
 * read together. The detector asks this manager for the latest motion sample, and the request
 * passes on to this manager's own delegate.
 */
#include "Location/Internal/Sensors/OBNActivityManager.h"

#include "Location/Internal/Sensors/OBNMotionManager.h"

std::shared_ptr<OBNActivityManager> OBNActivityManager::make() {
    auto manager = std::make_shared<OBNActivityManager>();
    manager->obnMotionDetector = std::make_shared<OBNMotionDetector>();
    // The detector holds its delegate strongly; a weak hop keeps the two from owning each other.
    struct Forwarder : OBNMotionDetectorProtocol {
        std::weak_ptr<OBNActivityManager> manager;
        std::optional<platform::DeviceMotion> lastDeviceMotionData() const override {
            auto target = manager.lock();
            // Once the manager is gone the detector gets no sample, which it counts as zero
            // acceleration.
            return target ? target->lastDeviceMotionData() : std::nullopt;
        }
    };
    auto forwarder = std::make_shared<Forwarder>();
    forwarder->manager = manager;
    manager->obnMotionDetector->delegate = forwarder;
    return manager;
}

void OBNActivityManager::start() {
    OBNMotionManager::sharedManager()->start();
    obnMotionDetector->start();
}

void OBNActivityManager::stop() {
    OBNMotionManager::sharedManager()->stop();
    obnMotionDetector->stop();
}

void OBNActivityManager::completeDataInMessage(OBNMOrbenaMessage* message) {
    // Clearing must come first: it removes readings left from an earlier fill, and afterwards it
    // would erase the probability the detector sets.
    message->mutable_set()->mutable_pedometer()->Clear();
    obnMotionDetector->completeDataInMessage(message);
    OBNMotionManager::sharedManager()->completeDataInMessage(message);
}

std::optional<platform::DeviceMotion> OBNActivityManager::lastDeviceMotionData() const {
    return delegate ? delegate->lastDeviceMotionData() : std::nullopt;
}
