/*
 * Supplies wall time and time since boot, either from the system or from a manual clock that moves
 * only when told to. Callers go through clock(), which picks between the two on each call. The
 * manual clock guards its two times with a mutex, so one thread can advance it while others read.
 */
#include "platform/foundation/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/foundation/ManualDriver.h"

namespace platform {

std::int64_t Clock::millisecondsSince1970() const {
    // Floor rounds towards the past on both sides of 1970: -0.0005 seconds gives -1, where a plain
    // cast would give 0.
    return static_cast<std::int64_t>(std::floor(secondsSince1970() * 1000.0));
}

double SystemClock::secondsSince1970() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::secondsSinceBoot() const {
    // CLOCK_BOOTTIME keeps counting through suspend, like the phone's uptime clock.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ManualClock::ManualClock(double secondsSince1970, double secondsSinceBoot)
    : since1970_(secondsSince1970), sinceBoot_(secondsSinceBoot) {}

double ManualClock::secondsSince1970() const {
    std::lock_guard lock(mutex_);
    return since1970_;
}

double ManualClock::secondsSinceBoot() const {
    std::lock_guard lock(mutex_);
    return sinceBoot_;
}

void ManualClock::advance(double seconds) {
    // The finite check is also what catches NaN, for which "seconds < 0" is false.
    if (seconds < 0 || !std::isfinite(seconds)) {
        throw std::invalid_argument("ManualClock cannot move by a negative or non-finite step");
    }
    std::lock_guard lock(mutex_);
    since1970_ += seconds;
    sinceBoot_ += seconds;
}

// Moves wall time alone, in either direction. Time since boot stays put, so waits measured by it
// are not disturbed.
void ManualClock::setSecondsSince1970(double seconds) {
    std::lock_guard lock(mutex_);
    since1970_ = seconds;
}

const Clock& clock() {
    static const SystemClock* systemClock = new SystemClock();  // never destroyed: detached workers read it
    // Looked up each time rather than cached, so installing a driver takes effect on the next
    // call.
    if (auto driver = detail::installedDriver()) {
        return driver->clock;
    }
    return *systemClock;
}

}  // namespace platform
