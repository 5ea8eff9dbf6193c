#include "SettledTime.h"

#include <algorithm>

#include "NetworkRest/WKRCommunicationManager.h"
#include "platform/network/URLSession.h"

namespace {
// A loopback answer takes milliseconds; this bounds a lost one, in real time.
constexpr double kAnswerWaitSeconds = 15.0;
constexpr double kLongestStepSeconds = 0.1;
// Less than any step: what is left of the sum of steps by rounding.
constexpr double kTimeGrainSeconds = 1e-9;
}  // namespace

bool settle(platform::ManualExecutor& executor) {
    const auto kitQueue = WKRCommunicationManager::sharedInstance();
    return executor.runUntil(
        [&] { return platform::URLSession::unansweredTaskCount() == 0 && kitQueue->queuedTaskCount() == 0; },
        kAnswerWaitSeconds);
}

void advanceSettled(platform::ManualExecutor& executor, double seconds) {
    const double until = executor.clock().secondsSinceBoot() + seconds;
    for (;;) {
        settle(executor);
        const double left = until - executor.clock().secondsSinceBoot();
        if (left <= kTimeGrainSeconds) return;
        executor.advanceBy(std::min(left, kLongestStepSeconds));
    }
}
