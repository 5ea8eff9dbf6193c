#pragma once
// A raw-sensor walk's motion samples through the inertial core at a phone's rates (gyroscope and
// accelerometer 100 Hz, magnetometer 10 Hz, pressure once a second), read back as the readings a
// positioning set carries. The core is one per process: one feed at a time.

#include "Messages.pb.h"
#include "RawSensorWalk.h"

class InertialFeed {
public:
    explicit InertialFeed(const RawSensorWalk& walk);
    ~InertialFeed();
    InertialFeed(const InertialFeed&) = delete;
    InertialFeed& operator=(const InertialFeed&) = delete;

    // Feeds every sample due up to walk time `t` (ascending calls) and writes the core's pedometer,
    // north (when the core trusts it), altimeter and the last pressure into `set`.
    void fillUpTo(double t, rtls::inputMessages::Set& set);

private:
    void feedStreamsAt(double t);

    const RawSensorWalk& walk;
    std::uint64_t nextTick = 0;  // in units of the fastest stream's interval
    float lastPressure = 0.0f;   // kPa
};
