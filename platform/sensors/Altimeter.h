#pragma once

#include <memory>

#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/MotionTypes.h"
#include "platform/sensors/SensorStream.h"

namespace platform {

// Relative altitude and pressure (kPa) from the device's barometer, handed to the handler on the
// queue given at start.
class Altimeter : public std::enable_shared_from_this<Altimeter> {
public:
    using Handler = detail::SensorStream<AltitudeData>::Handler;

    static std::shared_ptr<Altimeter> make();
    static bool isRelativeAltitudeAvailable();

    void startRelativeAltitudeUpdates(DispatchQueue queue, Handler handler);
    void stopRelativeAltitudeUpdates() { stream_.stop(); }
    bool isActive() const { return stream_.isActive(); }

private:
    Altimeter();
    friend class MotionHardware;
    void receive(const AltitudeData& sample) { stream_.deliver(sample); }
    void fail(const Error& error) { stream_.fail(error); }

    detail::SensorStream<AltitudeData> stream_;
};

}  // namespace platform
