/*
 * Connects an altimeter to the shared motion hardware and hands its stream a function that reads
 * the simulated altitude for the current time since boot.
 */
#include "platform/sensors/Altimeter.h"

#include "platform/foundation/Clock.h"
#include "platform/sensors/MotionHardware.h"

namespace platform {

Altimeter::Altimeter() : stream_(MotionHardware::kAltimeterIntervalSeconds) {}

std::shared_ptr<Altimeter> Altimeter::make() {
    std::shared_ptr<Altimeter> altimeter(new Altimeter());
    // Attached here, not in the constructor, because the hardware is given a shared_ptr to the
    // finished object.
    MotionHardware::shared().attach(altimeter);
    return altimeter;
}

bool Altimeter::isRelativeAltitudeAvailable() { return MotionHardware::shared().availability().relativeAltitude; }

void Altimeter::startRelativeAltitudeUpdates(DispatchQueue queue, Handler handler) {
    // Without the sensor the handler is never called, not even with an error.
    if (!isRelativeAltitudeAvailable()) return;
    stream_.start(std::move(queue), std::move(handler),
                  [] { return MotionHardware::shared().simulatedAltitude(clock().secondsSinceBoot()); });
}

}  // namespace platform
