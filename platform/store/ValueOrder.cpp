/*
 * Compares values by storage class first and by content only within one class, so values of
 * different classes are never equal. Equality is an order of zero, so the two functions can't
 * disagree.
 */
#include "platform/store/ValueOrder.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {
namespace {

// SQLite's order of storage classes: NULL, numbers, text, blob.
int rank(const Value& value) {
    if (value.isNull()) return 0;
    if (value.isNumber()) return 1;
    if (value.isString()) return 2;
    return 3;
}

template <typename Number>
int threeWay(Number left, Number right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

int compareBytes(const void* left, std::size_t leftSize, const void* right, std::size_t rightSize) {
    const std::size_t common = std::min(leftSize, rightSize);
    // With an empty side memcmp is skipped, as its pointer may be null. When the common bytes
    // match, the shorter value sorts first: "Caf" before "Cafe".
    const int order = common == 0 ? 0 : std::memcmp(left, right, common);
    return order != 0 ? (order < 0 ? -1 : 1) : threeWay(leftSize, rightSize);
}

}  // namespace

bool equalValues(const Value& left, const Value& right) { return compareValues(left, right) == 0; }

int compareValues(const Value& left, const Value& right) {
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank) return threeWay(leftRank, rightRank);
    switch (leftRank) {
        case 1:
            // Two integers are compared as integers because a double can't tell 9007199254740992
            // from 9007199254740993. With a double on either side, both are compared as doubles.
            if (!left.isDouble() && !right.isDouble())
                return threeWay(*left.numberAsInteger(), *right.numberAsInteger());
            return threeWay(*left.numberAsDouble(), *right.numberAsDouble());
        case 2: {
            const auto& a = *left.asString();
            const auto& b = *right.asString();
            return compareBytes(a.data(), a.size(), b.data(), b.size());
        }
        case 3: {
            const auto& a = *left.asData();
            const auto& b = *right.asData();
            return compareBytes(a.data(), a.size(), b.data(), b.size());
        }
        default:
            return 0;
    }
}

}  // namespace platform::detail
