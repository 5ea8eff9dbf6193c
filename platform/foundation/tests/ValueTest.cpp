/*
 * Sends a dictionary of mixed values through JSON and CBOR and compares what comes back, reads
 * numbers out of values of several kinds, and checks an error's description with and without user
 * info.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

TEST(FoundationValue, JsonRoundTripKeepsEveryKind) {
    const Value value(Value::Dictionary{
        {"null", Value()},
        {"flag", Value(true)},
        {"count", Value(std::size_t{7})},
        {"ratio", Value(0.5)},
        {"name", Value("gate")},
        {"bytes", Value(Value::Data{0, 255})},
        {"list", Value(Value::Array{Value(1), Value(2.0)})},
    });
    // CBOR keeps byte strings and the difference between integers and floats, so the bytes and the
    // 2.0 in the list can return as the kinds they left as.
    const Value back = Value::fromJson(nlohmann::json::from_cbor(nlohmann::json::to_cbor(value.toJson())));
    EXPECT_EQ(back, value);
    EXPECT_TRUE(back.find("count")->isInteger());
    EXPECT_TRUE(back.find("list")->asArray()->at(1).isDouble());
    EXPECT_EQ(back.find("missing"), nullptr);
    // A lookup in a value that is not a dictionary is a plain miss, not a failure.
    EXPECT_EQ(Value("text").find("name"), nullptr);
}

TEST(FoundationValue, NumbersConvertAcrossNumericKindsOnly) {
    EXPECT_EQ(Value(true).numberAsInteger(), 1);
    // Truncation is toward zero; rounding down would give -3.
    EXPECT_EQ(Value(-2.9).numberAsInteger(), -2);
    // Out-of-range doubles saturate, since a bare cast of 1e300 to an integer is undefined.
    EXPECT_EQ(Value(1e300).numberAsInteger(), INT64_MAX);
    EXPECT_EQ(Value(3).numberAsDouble(), 3.0);
    EXPECT_FALSE(Value("3").numberAsInteger().has_value());
    EXPECT_FALSE(Value().numberAsDouble().has_value());
}

TEST(FoundationError, DescriptionComesFromUserInfoOrNamesDomainAndCode) {
    EXPECT_EQ(Error("OBNRealTimeDomain", 1, {{kLocalizedDescriptionKey, Value("No session")}}).localizedDescription(),
              "No session");
    EXPECT_EQ(Error(kURLErrorDomain, -1009).localizedDescription(),
              "The operation couldn't be completed. (NSURLErrorDomain error -1009.)");
}

}  // namespace
}  // namespace platform
