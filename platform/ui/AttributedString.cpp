/*
 * Builds text as runs in which no run is empty and no two neighbours have equal attributes,
 * because the other ways of adding text all end in the append that takes a string.
 */
#include "platform/ui/AttributedString.h"

namespace platform::ui {

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    append(std::move(text), std::move(attributes));
}

void AttributedString::append(const AttributedString& other) {
    for (const auto& run : other.runs_) append(run.text, run.attributes);
}

void AttributedString::append(std::string text, TextAttributes attributes) {
    if (text.empty()) return;
    // Appending "ab" and then "c" with equal attributes leaves one run, "abc".
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().text += text;
    } else {
        runs_.push_back({std::move(text), std::move(attributes)});
    }
}

std::string AttributedString::string() const {
    std::string text;
    for (const auto& run : runs_) text += run.text;
    return text;
}

}  // namespace platform::ui
