/*
 * Builds texts through a two-pass printf wrapper and renders optional values, with a fixed text
 * for absent ones.
 */
#include "Model/Text.h"

#include <cstdarg>
#include <cstdio>

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up its argument list, so a second pass needs its own copy.
    va_list retry;
    va_copy(retry, arguments);
    // Most texts fit the small buffer and are formatted once; longer ones a second time.
    char small[256];
    // The result is the full length even when the output was cut: 255 still fits beside the
    // terminator, 256 does not. Zero or a negative error leaves the text empty.
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    std::string text;
    if (length > 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, retry);
    }
    va_end(retry);
    va_end(arguments);
    return text;
}

std::string defaultDescription(const char* className, const void* object) {
    return formatText("<%s: %p>", className, object);
}

std::string describe(const std::optional<std::string>& text) { return text ? *text : "(null)"; }

std::string describe(const std::optional<std::map<std::string, std::string>>& dictionary) {
    if (!dictionary) return "(null)";
    std::string text = "{";
    // The map iterates in key order, giving for example "{a = 1; b = 2; }".
    for (const auto& [key, value] : *dictionary) text += key + " = " + value + "; ";
    return text + "}";
}
