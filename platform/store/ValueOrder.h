#pragma once
// Internal: equality and order of stored values, the same as the store's SQL gives them, so what
// is compared in memory agrees with what a query compares.

#include "platform/foundation/Value.h"

namespace platform::detail {

// Absent equals only absent; numbers compare by value (integers exactly); texts and data by bytes.
bool equalValues(const Value& left, const Value& right);
// Negative, zero or positive. Absent sorts first, then numbers, texts, data.
int compareValues(const Value& left, const Value& right);

}  // namespace platform::detail
