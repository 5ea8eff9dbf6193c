#pragma once
// A filter on a custom field: a regular expression aimed at the field's key, its value or both.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/RegularExpression.h"

class OBNKeyValueFilter {
public:
    static constexpr int32_t kFilterByKey = 1;
    static constexpr int32_t kFilterByValue = 2;

    OBNKeyValueFilter() : OBNKeyValueFilter("", 0) {}
    // Compiles the pattern once (case-sensitive, unanchored); a bad pattern keeps its error.
    OBNKeyValueFilter(std::string pattern, int32_t filterBy);

    bool isValid() const { return !error.has_value(); }

    int32_t filterBy = 0;
    std::string pattern;
    std::optional<platform::RegularExpression> regularExpression;
    std::optional<platform::Error> error;
};
