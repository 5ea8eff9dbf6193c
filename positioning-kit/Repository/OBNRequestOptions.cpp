/*
 * Reads loosely typed options kept as std::any. The text and flag readers share one lookup that
 * treats absent and null values alike, then try the supported types in turn; a value of another
 * type counts as not given.
 */
#include "Repository/OBNRequestOptions.h"

#include "platform/foundation/Numbers.h"

namespace {

// any_cast matches the exact type and gives null otherwise, so an int is not found as a long;
// hence the separate tests for each type below.
template <class T>
const T* as(const std::any& value) {
    return std::any_cast<T>(&value);
}

std::optional<double> number(const std::any& value) {
    if (auto v = as<bool>(value)) return *v ? 1.0 : 0.0;
    if (auto v = as<int>(value)) return *v;
    if (auto v = as<long>(value)) return static_cast<double>(*v);
    if (auto v = as<long long>(value)) return static_cast<double>(*v);
    if (auto v = as<double>(value)) return *v;
    return std::nullopt;
}

}  // namespace

const std::any* OBNOptionValue(const OBNOptions& options, const std::string& key) {
    auto found = options.find(key);
    if (found == options.end() || !found->second.has_value() || as<std::nullptr_t>(found->second)) return nullptr;
    return &found->second;
}

std::optional<bool> OBNOptionBool(const OBNOptions& options, const std::string& key) {
    const std::any* value = OBNOptionValue(options, key);
    if (!value) return std::nullopt;
    if (auto n = number(*value)) return *n != 0.0;
    return std::nullopt;
}

std::optional<std::string> OBNOptionText(const OBNOptions& options, const std::string& key) {
    const std::any* value = OBNOptionValue(options, key);
    if (!value) return std::nullopt;
    if (auto text = as<std::string>(*value)) return *text;
    // A string literal put into std::any is held as const char*, so it needs its own case beside
    // std::string.
    if (auto text = as<const char*>(*value)) return *text ? std::optional<std::string>(*text) : std::nullopt;
    if (auto flag = as<bool>(*value)) return *flag ? "1" : "0";
    if (auto n = as<int>(*value)) return std::to_string(*n);
    if (auto n = as<long>(*value)) return std::to_string(*n);
    if (auto n = as<long long>(*value)) return std::to_string(*n);
    if (auto n = as<double>(*value)) return platform::numbers::format(*n);
    return std::nullopt;
}

bool OBNIsForcingRequest(const std::optional<OBNOptions>& options) {
    // Text is not read as a flag, so a value of "1" held as a string does not force the request.
    return options && OBNOptionBool(*options, OBNForceRequestKey).value_or(false);
}
