#pragma once
// The kit's hook for timing and diagnostic messages. In this build timed events are dropped and
// the low-level logs stay off unless switched on; the only default output is the console line
// of logToConsoleAndToTimedEventsInfo.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class OBNLocation;
class WKRTask;

class OBNDebugTool {
public:
    // Event types as callers use them.
    static constexpr int kTimedLocationEvent = 0;
    static constexpr int kFetchInfoEvent = 1;
    static constexpr int kTaskQueuedEvent = 2;
    static constexpr int kAppEvent = 3;
    static constexpr int kConsoleEvent = 4;

    static void registerTimedEvent(const std::string& text, int eventType);
    static void registerTimedEvent(const std::string& text, int eventType, bool isEventToBeMeasured,
                                   const std::optional<std::string>& closeString);
    static void logToConsoleAndToTimedEventsInfo(const std::string& text);
    static void logLocationInfo(const OBNLocation& location);
    static void logWKRTaskInfo(const WKRTask& task);
    static std::string getEventTypeString(int eventType);

    // A slot for a timed-event recorder; none is ever set in this build.
    static std::shared_ptr<void> timedEventLogger();
    static void setTimedEventLogger(std::shared_ptr<void> logger);
    static bool shouldLogLowLevel();
    static void setShouldLogLowLevel(bool value);
};
