/*
 * Lines go to one process-wide sink or to standard error, with a mutex keeping lines from
 * different threads apart.
 */
#include "Common/Console.h"

#include <iostream>
#include <mutex>

namespace palvexa {
namespace {

std::mutex& consoleMutex() {
    static std::mutex mutex;
    return mutex;
}

Console::Sink& consoleSink() {
    static Console::Sink sink;
    return sink;
}

}  // namespace

void Console::write(const std::string& line) {
    std::lock_guard lock(consoleMutex());
    // The sink runs with the mutex held, so it must not call write or setSink itself.
    if (consoleSink()) {
        consoleSink()(line);
    } else {
        std::cerr << line << '\n';
    }
}

void Console::setSink(Sink sink) {
    std::lock_guard lock(consoleMutex());
    consoleSink() = std::move(sink);
}

}  // namespace palvexa
