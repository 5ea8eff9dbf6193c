#pragma once

#include <cstdint>
#include <mutex>

namespace platform {

// Wall time and time since boot. Queues, timers and delayed calls use secondsSinceBoot.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double secondsSince1970() const = 0;
    virtual double secondsSinceBoot() const = 0;
    std::int64_t millisecondsSince1970() const;
};

// The real clocks: the system's calendar time and its monotonic time since boot.
class SystemClock final : public Clock {
public:
    double secondsSince1970() const override;
    double secondsSinceBoot() const override;
};

// Virtual time for tests: stands still until advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double secondsSince1970 = 1'700'000'000.0, double secondsSinceBoot = 1000.0);
    double secondsSince1970() const override;
    double secondsSinceBoot() const override;
    // Moves both times forward; negative steps are refused (time does not run backwards).
    void advance(double seconds);
    void setSecondsSince1970(double seconds);

private:
    mutable std::mutex mutex_;
    double since1970_;
    double sinceBoot_;
};

// The clock everything in this process reads: the system clock unless a test installed a manual one.
const Clock& clock();

}  // namespace platform
