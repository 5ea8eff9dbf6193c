#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A one-shot or repeating timer on the main run loop. The first fire is one interval after
// scheduling; a repeating timer keeps its schedule (a late fire does not shift later ones, and
// missed fires are skipped, not piled up). The run loop keeps the timer alive until invalidated.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Block block);

    // Stops the timer for good; safe to call from its own block and more than once.
    void invalidate();
    bool isValid() const;

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Allowed lateness; the timer never fires early.
    double tolerance() const;
    void setTolerance(double seconds);

    Timer(double intervalSeconds, bool repeats, Block block);
    ~Timer();

private:
    struct State;
    void scheduleAt(double dueSinceBoot);
    void onDue(double dueSinceBoot, std::uint64_t generation);

    double interval_;
    bool repeats_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
