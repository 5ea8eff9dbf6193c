#include "Model/Text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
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
    for (const auto& [key, value] : *dictionary) text += key + " = " + value + "; ";
    return text + "}";
}
