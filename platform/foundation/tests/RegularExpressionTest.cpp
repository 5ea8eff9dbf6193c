/*
 * Checks searching, capture groups, replacement and error reporting, with positions counted in
 * UTF-8 bytes rather than characters. An invalid pattern makes the constructor throw, while make
 * returns nothing and fills an Error.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/RegularExpression.h"

namespace platform {
namespace {

TEST(FoundationRegularExpression, CaseInsensitiveWholeUuidPattern) {
    // hasMatch searches anywhere in the text, so the anchors are what refuse the extra leading x
    // below.
    const RegularExpression uuid("\\A[A-F0-9]{8}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{12}\\Z",
                                 {.caseInsensitive = true});
    EXPECT_TRUE(uuid.hasMatch("f7826da6-4fa2-4e98-8024-bc5b71e0893e"));
    EXPECT_TRUE(uuid.hasMatch("F7826DA6-4FA2-4E98-8024-BC5B71E0893E"));
    EXPECT_FALSE(uuid.hasMatch("F7826DA6-4FA2-4E98-8024-BC5B71E0893"));
    EXPECT_FALSE(uuid.hasMatch("xF7826DA6-4FA2-4E98-8024-BC5B71E0893E"));
}

TEST(FoundationRegularExpression, RangesAreUtf8ByteOffsetsAndGroupsMayBeAbsent) {
    const RegularExpression pattern("(é+)(x)?(b)");
    const std::string subject = "aaééb ééb";
    const auto all = pattern.matches(subject);
    ASSERT_EQ(all.size(), 2u);
    // Each é takes two bytes: the match starts after "aa" at 2 and spans 2 + 2 + 1 = 5 bytes.
    EXPECT_EQ(all[0].range().location, 2u);
    EXPECT_EQ(all[0].range().length, 5u);
    EXPECT_EQ(all[0].group(subject, 1), "éé");
    // An optional group that took no part is absent, not empty, but still counts among the three
    // groups.
    EXPECT_FALSE(all[0].group(subject, 2).has_value());
    EXPECT_EQ(all[1].group(subject, 3), "b");
    EXPECT_EQ(pattern.numberOfCaptureGroups(), 3u);
    EXPECT_EQ(pattern.replacingMatches(subject, "<$1>"), "aa<éé> <éé>");
    // An invalid byte reads as one replacement character and keeps later offsets right.
    EXPECT_EQ(RegularExpression("b+")
                  .firstMatch("a\xff"
                              "bb")
                  ->range()
                  .location,
              2u);
}

TEST(FoundationRegularExpression, WholeMatchAndInvalidPattern) {
    EXPECT_TRUE(RegularExpression("gate [0-9]+").matchesEntirely("gate 12"));
    // A plain search would accept "gate 12" at the front; here the trailing b must fail it.
    EXPECT_FALSE(RegularExpression("gate [0-9]+").matchesEntirely("gate 12b"));
    Error error;
    EXPECT_FALSE(RegularExpression::make("(unclosed", {}, &error).has_value());
    EXPECT_FALSE(error.domain.empty());
    EXPECT_NE(error.localizedDescription().find("(unclosed"), std::string::npos);
    EXPECT_THROW(RegularExpression("[z-a]"), std::invalid_argument);
}

}  // namespace
}  // namespace platform
