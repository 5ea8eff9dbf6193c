#pragma once
// An analytics sink for tests: keeps every event the screens report, in order.
#include <string>
#include <vector>

#include "Analytics/_IndoorAnalytics.h"
#include "platform/foundation/Value.h"

namespace palvexa::testing {

struct AnalyticsEvent {
    std::string name;
    platform::Value::Dictionary parameters;
};

class RecordingAnalytics : public AnalyticsSink {
public:
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.push_back({name, parameters});
    }
    // The events of that name, in order.
    std::vector<AnalyticsEvent> named(const std::string& name) const {
        std::vector<AnalyticsEvent> found;
        for (const AnalyticsEvent& event : events) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }

    std::vector<AnalyticsEvent> events;
};

}  // namespace palvexa::testing
