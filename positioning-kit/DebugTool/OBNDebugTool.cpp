/*
 * Builds diagnostic texts and hands them to the console, to registerTimedEvent or to both. The
 * four-argument registerTimedEvent has an empty body, so a timed event ends there. Location and
 * task logs depend on the low-level flag, while logToConsoleAndToTimedEventsInfo ignores it. The
 * flag and the logger slot share one mutex, held just for a single read or write.
 */
#include "DebugTool/OBNDebugTool.h"

#include <mutex>

#include "DebugTool/OBNConsole.h"
#include "Model/OBNLocation.h"
#include "Model/Text.h"
#include "NetworkRest/WKRTask.h"
#include "platform/foundation/Clock.h"

namespace {
std::mutex classMutex;
std::shared_ptr<void> timedEventLoggerSlot;
bool lowLevelLogging = false;
}  // namespace

void OBNDebugTool::registerTimedEvent(const std::string& text, int eventType) {
    registerTimedEvent(text, eventType, true, std::nullopt);
}

void OBNDebugTool::registerTimedEvent(const std::string&, int, bool, const std::optional<std::string>&) {}

void OBNDebugTool::logToConsoleAndToTimedEventsInfo(const std::string& text) {
    OBNConsole::write("Orbena >> " + text);
    registerTimedEvent(text, kConsoleEvent, false, std::nullopt);
}

void OBNDebugTool::logLocationInfo(const OBNLocation& location) {
    // The position is optional, so this check has to precede the dereference below.
    if (!shouldLogLowLevel() || !location.position) return;
    const OBNPoint& point = *location.position;
    // Age in milliseconds: a clock at 10500 and a timestamp of 10000 give 500, and a timestamp
    // ahead of the clock gives a negative age.
    double age = static_cast<double>(platform::clock().millisecondsSince1970()) - location.timestamp;
    // A point without cartesian coordinates is logged as (0.00,0.00), just like one lying at the
    // origin.
    double x = point.cartesianCoordinate ? point.cartesianCoordinate->x : 0.0;
    double y = point.cartesianCoordinate ? point.cartesianCoordinate->y : 0.0;
    std::string text = formatText("%sEnviroment position B%s F%s (%.2f,%.2f) (%.2f,%.2f) a%.2f t%.2f ms",
                                  point.isIndoor() ? "Indoor " : "Outdoor", point.buildingIdentifier.c_str(),
                                  point.floorIdentifier.c_str(), point.coordinate().latitude,
                                  point.coordinate().longitude, x, y, static_cast<double>(location.accuracy), age);
    registerTimedEvent(text, kTimedLocationEvent);
}

void OBNDebugTool::logWKRTaskInfo(const WKRTask& task) {
    if (!shouldLogLowLevel()) return;
    OBNConsole::write(" ORBENA SDK->>> QUEING ACCESS TO NETWORK. Endpoint ->" + task.url);
    registerTimedEvent(task.url, kTaskQueuedEvent, false, std::nullopt);
}

std::string OBNDebugTool::getEventTypeString(int eventType) {
    switch (eventType) {
        case kTimedLocationEvent:
            return "Timed loc event";
        case kFetchInfoEvent:
            return "fetch_info";
        case kAppEvent:
            return "App";
        default:
            // kTaskQueuedEvent and kConsoleEvent have no case, so they end here too.
            return "unknown";
    }
}

std::shared_ptr<void> OBNDebugTool::timedEventLogger() {
    std::lock_guard lock(classMutex);
    return timedEventLoggerSlot;
}

void OBNDebugTool::setTimedEventLogger(std::shared_ptr<void> logger) {
    std::lock_guard lock(classMutex);
    timedEventLoggerSlot = std::move(logger);
}

bool OBNDebugTool::shouldLogLowLevel() {
    std::lock_guard lock(classMutex);
    return lowLevelLogging;
}

void OBNDebugTool::setShouldLogLowLevel(bool value) {
    std::lock_guard lock(classMutex);
    lowLevelLogging = value;
}
