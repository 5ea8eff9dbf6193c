/*
 * Carries samples of one type from a timer or an outside caller to a handler on its chosen queue.
 * Each start creates a fresh shared flag that every queued callback of that run carries along;
 * stop() clears the flag, which silences callbacks already queued. The simulation timer and
 * outside callers both go through deliver(), so they follow the same rules. One mutex guards the
 * stream's fields and is not held while a handler runs from the queue.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Timer.h"

namespace platform::detail {

// One running sensor stream: hands samples to a handler on the handler's queue, in order, and
// while a simulation exists samples it every `interval` seconds with a main run loop timer.
// Samples still queued when the stream stops are dropped.
template <typename Sample>
class SensorStream {
public:
    using Handler = std::function<void(std::optional<Sample> sample, std::optional<Error> error)>;
    using Simulation = std::function<std::optional<Sample>()>;

    explicit SensorStream(double interval) : interval_(interval) {}
    ~SensorStream() { stop(); }

    double interval() const {
        std::lock_guard lock(mutex_);
        return interval_;
    }
    void setInterval(double seconds) {
        std::lock_guard lock(mutex_);
        interval_ = seconds;
    }
    bool isActive() const {
        std::lock_guard lock(mutex_);
        return live_ != nullptr;
    }

    // Restarting replaces the queue and handler of the running stream.
    void start(DispatchQueue queue, Handler handler, Simulation simulation) {
        stop();
        // A new flag for each run: a callback left over from the previous run still holds the old,
        // false flag, so restarting cannot bring it back.
        auto live = std::make_shared<std::atomic<bool>>(true);
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mutex_);
            queue_ = std::move(queue);
            handler_ = std::move(handler);
            live_ = live;
        }
        if (simulation) {
            // Scheduled outside the locked block because interval() takes the same mutex, which is
            // not recursive.
            timer = Timer::scheduled(interval(), true, [this, live, simulation = std::move(simulation)](Timer&) {
                if (!*live) return;
                // A tick for which the simulation has no sample delivers nothing.
                if (auto sample = simulation()) deliver(*sample);
            });
            std::lock_guard lock(mutex_);
            timer_ = std::move(timer);
        }
    }

    // May be called repeatedly or before any start; it then finds nothing to end. The timer is
    // swapped out under the lock and invalidated after it is released.
    void stop() {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mutex_);
            if (live_) *live_ = false;
            live_.reset();
            handler_ = nullptr;
            timer.swap(timer_);
        }
        if (timer) timer->invalidate();
    }

    void deliver(const Sample& sample) {
        std::lock_guard lock(mutex_);
        if (!live_) return;
        // Queued under the lock, so samples from several threads enter the queue one at a time.
        // The callback holds its own copies of flag, handler and sample, and checks the flag again
        // when it runs, as the stream may have stopped meanwhile.
        queue_->async([live = live_, handler = handler_, sample] {
            if (*live) handler(sample, std::nullopt);
        });
    }

    void fail(const Error& error) {
        std::lock_guard lock(mutex_);
        if (!live_) return;
        queue_->async([live = live_, handler = handler_, error] {
            if (*live) handler(std::nullopt, error);
        });
    }

private:
    mutable std::mutex mutex_;
    double interval_;
    // Empty until the first start. It is set together with live_, so a non-null live_ means it may
    // be dereferenced.
    std::optional<DispatchQueue> queue_;
    Handler handler_;
    std::shared_ptr<std::atomic<bool>> live_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform::detail
