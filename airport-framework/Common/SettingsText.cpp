/*
 * Small text helpers for settings: one strips blanks from both ends, the other uses it on each
 * piece between commas.
 */
#include "Common/SettingsText.h"

namespace palvexa {

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> commaSeparated(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Empty items are dropped: "a,,b" gives "a" and "b". Taking the text's end as a last comma
    // moves start past the size, which ends the loop.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (auto item = trimmed(text.substr(start, comma - start)); !item.empty()) items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

}  // namespace palvexa
