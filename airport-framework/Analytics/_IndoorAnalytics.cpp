/*
 * Events go straight from the caller to one process-wide sink, which a mutex guards only while the
 * pointer is swapped or copied. Separately, a wrapper runs a block and turns what it throws into a
 * false result and, on request, a platform error.
 */
#include "Analytics/_IndoorAnalytics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <typeinfo>

namespace palvexa {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AnalyticsSink>& registeredSink() {
    static std::shared_ptr<AnalyticsSink> sink;
    return sink;
}

std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns memory from malloc, so the pointer must release it with free, not
    // delete. If demangling fails, the raw type name is used instead.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void _IndoorAnalytics::registerSink(std::shared_ptr<AnalyticsSink> sink) {
    std::lock_guard lock(sinkMutex());
    registeredSink() = std::move(sink);
}

void _IndoorAnalytics::sendAnalytics(const std::string& name, const platform::Value::Dictionary& parameters) {
    std::shared_ptr<AnalyticsSink> sink;
    {
        // The copy keeps the sink alive if another thread replaces it meanwhile. Calling it after
        // the lock is released lets logEvent register a sink itself without deadlocking.
        std::lock_guard lock(sinkMutex());
        sink = registeredSink();
    }
    if (sink) sink->logEvent(name, parameters);
}

void _IndoorAnalytics::sendScreenAnalytics(const platform::Value::Dictionary& parameters) {
    sendAnalytics("view", parameters);
}

bool _IndoorAnalytics::catchException(const std::function<void()>& block, platform::Error* error) {
    try {
        block();
        return true;
    } catch (const std::exception& exception) {
        if (error) {
            *error = platform::Error(typeName(typeid(exception)), 0,
                                     {{platform::kLocalizedDescriptionKey, exception.what()}});
        }
    } catch (...) {
        if (error) *error = platform::Error("unknown exception", 0);
    }
    return false;
}

}  // namespace palvexa
