#pragma once
// The one door through which screens report usage events to the host app's analytics. The host
// registers its sink explicitly; while none is registered, events are dropped.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace palvexa {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) = 0;
};

class _IndoorAnalytics {
public:
    // Replaces the sink; nullptr stops reporting.
    static void registerSink(std::shared_ptr<AnalyticsSink> sink);

    // Hands the event to the sink unchanged; nothing is queued while there is none.
    static void sendAnalytics(const std::string& name, const platform::Value::Dictionary& parameters);
    // The event "view" with the screen's entries.
    static void sendScreenAnalytics(const platform::Value::Dictionary& parameters);

    // Runs the block: true when it returns, false when it throws. The error, when asked for, gets
    // the exception's type name as domain, code 0 and its message as description.
    static bool catchException(const std::function<void()>& block, platform::Error* error);
};

}  // namespace palvexa
