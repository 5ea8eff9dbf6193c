/*
 * Keeps header fields in a list that set, add and value search from the front by case-insensitive
 * name. Since set and add append only when no name matches, a name occurs at most once.
 */
#include "platform/network/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool HTTPHeaderFields::sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so each byte is made
               // unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HTTPHeaderFields::set(const std::string& name, const std::string& value) {
    for (auto& field : fields_) {
        if (sameName(field.first, name)) {
            field.second = value;
            return;
        }
    }
    fields_.emplace_back(name, value);
}

void HTTPHeaderFields::add(const std::string& name, const std::string& value) {
    for (auto& field : fields_) {
        if (sameName(field.first, name)) {
            // Adding "b" to a field holding "a" gives "a, b"; the name keeps its first spelling.
            field.second += ", " + value;
            return;
        }
    }
    fields_.emplace_back(name, value);
}

std::optional<std::string> HTTPHeaderFields::value(const std::string& name) const {
    for (const auto& field : fields_) {
        if (sameName(field.first, name)) return field.second;
    }
    return std::nullopt;
}

}  // namespace platform
