/*
 * Runs a block on the main dispatch queue after an interval, once or repeatedly. scheduled() works
 * out the first due time on the since-boot clock and queues a closure that leads to onDue(), which
 * checks that the timer is still valid, queues the next fire if it repeats, and then runs the
 * block. The queued closure holds a shared_ptr to the timer, so the timer must already be owned by
 * one when it is scheduled.
 */
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"

namespace platform {

struct Timer::State {
    std::mutex mutex;
    bool valid = true;
    double tolerance = 0;
    std::uint64_t generation = 0;  // bumped on invalidate so stale scheduled fires do nothing
    std::shared_ptr<Block> block;
};

Timer::Timer(double intervalSeconds, bool repeats, Block block)
    : interval_(intervalSeconds), repeats_(repeats), state_(std::make_shared<State>()) {
    // NaN fails every comparison, so the negated form rejects it along with negative numbers.
    if (!(intervalSeconds >= 0) || !std::isfinite(intervalSeconds)) {
        throw std::invalid_argument("timer interval must be a finite, non-negative number of seconds");
    }
    // A repeating timer with no interval would spin; the platform clamps it to a small minimum.
    if (repeats_ && interval_ < 0.0001) interval_ = 0.0001;
    state_->block = std::make_shared<Block>(std::move(block));
}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(intervalSeconds, repeats, std::move(block));
    timer->scheduleAt(clock().secondsSinceBoot() + timer->interval_);
    return timer;
}

void Timer::scheduleAt(double dueSinceBoot) {
    std::uint64_t generation;
    {
        std::lock_guard lock(state_->mutex);
        generation = state_->generation;
    }
    DispatchQueue::main().asyncAt(
        dueSinceBoot, [self = shared_from_this(), dueSinceBoot, generation] { self->onDue(dueSinceBoot, generation); });
}

void Timer::onDue(double dueSinceBoot, std::uint64_t generation) {
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->valid || state_->generation != generation) return;
        block = state_->block;
    }
    if (repeats_) {
        // Keep the original schedule; skip fires that were missed while the loop was busy.
        const double now = clock().secondsSinceBoot();
        double next = dueSinceBoot + interval_;
        // With due 10, interval 1 and now 13.5, next starts as 11 and becomes 10 + 1 * (3 + 1) =
        // 14, so 11, 12 and 13 are skipped.
        if (next <= now) next = dueSinceBoot + interval_ * (std::floor((now - dueSinceBoot) / interval_) + 1);
        scheduleAt(next);
    }
    (*block)(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    // Declared outside the locked scope so that the captures are destroyed after the mutex is
    // released; their destructors may then call back into the timer without deadlocking.
    std::shared_ptr<Block> released;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->valid) return;
        state_->valid = false;
        ++state_->generation;
        released = std::move(state_->block);  // drop captures now; a running fire holds its own copy
    }
}

bool Timer::isValid() const {
    std::lock_guard lock(state_->mutex);
    return state_->valid;
}

double Timer::tolerance() const {
    std::lock_guard lock(state_->mutex);
    return state_->tolerance;
}

void Timer::setTolerance(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->tolerance = std::max(seconds, 0.0);
}

}  // namespace platform
