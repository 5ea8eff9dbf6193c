/*
 * Sends a key to one of two maps by its form and looks it up by the same test. The string and
 * number overloads must pick the same map for the same text, or a key added as a number would be
 * missed as a string: 12 and "12" both land in byInteger_ under 12.
 */
#include "Model/RouteSearch/NodeKeyIndex.h"

#include <charconv>
#include <string_view>

namespace {
template <class Map>
NodeKeyIndex::Position positionIn(const Map& map, const typename Map::key_type& key) {
    auto found = map.find(key);
    return found == map.end() ? NodeKeyIndex::kMissing : found->second;
}
}  // namespace

std::optional<int64_t> NodeKeyIndex::integerOf(const std::string& key) {
    std::string_view digits = std::string_view(key).substr(key.starts_with('-') ? 1 : 0);
    // Leading zeros and "-0" are other texts than any integer's.
    if (digits.empty() || (digits[0] == '0' && key.size() > 1)) return std::nullopt;
    int64_t value = 0;
    // Text after the digits ("12a") and values beyond 64 bits ("9223372036854775808") fail here
    // and are kept as text.
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

bool NodeKeyIndex::tryAdd(const std::string& key, Position position) {
    // try_emplace keeps the position already stored, so the first node of a repeated key wins.
    if (auto integer = integerOf(key)) return byInteger_.try_emplace(*integer, position).second;
    return byText_.try_emplace(key, position).second;
}

bool NodeKeyIndex::tryAdd(const OBNNumber& identifier, Position position) {
    // An integer's text is its decimal form, so it needs no text here.
    if (identifier.isInteger()) return byInteger_.try_emplace(identifier.longLongValue(), position).second;
    return tryAdd(identifier.text(), position);
}

NodeKeyIndex::Position NodeKeyIndex::find(const std::string& key) const {
    if (auto integer = integerOf(key)) return positionIn(byInteger_, *integer);
    return positionIn(byText_, key);
}

NodeKeyIndex::Position NodeKeyIndex::find(const OBNNumber& identifier) const {
    if (identifier.isInteger()) return positionIn(byInteger_, identifier.longLongValue());
    return find(identifier.text());
}
