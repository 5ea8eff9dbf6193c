/*
 * The mutex stays locked while the sink runs, so lines come one at a time, and a sink must not
 * itself log here or install another sink.
 */
#include "platform/network/URLLog.h"

#include <mutex>

namespace platform {

namespace {
std::mutex sinkMutex;
URLLogSink& installedSink() {
    static URLLogSink sink;
    return sink;
}
}  // namespace

void setURLLogSink(URLLogSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink() = std::move(sink);
}

namespace detail {
void logURLLine(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    if (installedSink()) installedSink()(line);
}
}  // namespace detail

}  // namespace platform
