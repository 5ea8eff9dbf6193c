/*
 * Passes console lines to the installed sink, or to standard error without one; the sink runs
 * under the mutex, so it must not call back in.
 */
#include "DebugTool/OBNConsole.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex consoleMutex;
OBNConsole::Sink consoleSink;
}  // namespace

void OBNConsole::write(const std::string& line) {
    std::lock_guard lock(consoleMutex);
    if (consoleSink)
        consoleSink(line);
    else
        std::cerr << line << '\n';
}

void OBNConsole::setSink(Sink sink) {
    std::lock_guard lock(consoleMutex);
    consoleSink = std::move(sink);
}
