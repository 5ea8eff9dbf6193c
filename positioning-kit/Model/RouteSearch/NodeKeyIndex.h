#pragma once
// Node keys (the texts of node identifiers) to node positions. A key that is an integer's
// decimal text is held as that integer: path graphs number their nodes, and integers hash
// and compare far faster than texts. Any other text is held as it is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "Model/OBNNumber.h"

class NodeKeyIndex {
public:
    using Position = uint32_t;
    static constexpr Position kMissing = UINT32_MAX;

    void reserve(size_t count) { byInteger_.reserve(count); }
    // Adds the key with its position unless the key is there already; true when added.
    bool tryAdd(const std::string& key, Position position);
    // The same for the key `identifier.text()`.
    bool tryAdd(const OBNNumber& identifier, Position position);
    Position find(const std::string& key) const;
    Position find(const OBNNumber& identifier) const;

private:
    // The integer whose decimal text the key is, if it is one ("12", "-3"; not "012", "-0", "+1").
    static std::optional<int64_t> integerOf(const std::string& key);

    std::unordered_map<int64_t, Position> byInteger_;
    std::unordered_map<std::string, Position> byText_;
};
