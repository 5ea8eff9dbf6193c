/*
 * Reads a task's options, treating an absent key and a stored null alike. The integer and flag
 * lookups build on the one pointer lookup, and the task's operation code is read through them.
 */
#include "NetworkRest/WKRTask.h"

std::string WKRTask::description() const {
    std::string text;
    for (const auto& [key, value] : options) {
        text += (text.empty() ? "" : ", ") + key + " = ";
        // Bodies are summarised: they are large and may hold positions.
        text += value.isData() ? "<" + std::to_string(value.asData()->size()) + " bytes>" : value.toJson().dump();
    }
    return "url: " + url + ", options: {" + text + "}";
}

std::int64_t WKRTask::operation() const { return WKRIntegerForKey(options, kWKROperation).value_or(-1); }

// The result points into the dictionary, so it is good only while that entry stays there.
const platform::Value* WKRValueForKey(const platform::Value::Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end() || found->second.isNull()) return nullptr;
    return &found->second;
}

std::optional<std::int64_t> WKRIntegerForKey(const platform::Value::Dictionary& dictionary, const std::string& key) {
    const platform::Value* value = WKRValueForKey(dictionary, key);
    return value ? value->numberAsInteger() : std::nullopt;
}

// An absent, null or non-numeric value reads as false, and any integer other than 0 as true.
bool WKRBoolForKey(const platform::Value::Dictionary& dictionary, const std::string& key) {
    return WKRIntegerForKey(dictionary, key).value_or(0) != 0;
}
