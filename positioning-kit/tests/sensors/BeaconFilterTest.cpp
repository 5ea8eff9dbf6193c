/*
 * Checks that a beacon filter brings UUID text into one lower-case, hyphenated form, and that
 * equality and hash work on that form. The identifier is kept as given and falls back to the
 * original text when none is passed.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Beacon/OBNBeaconFilter.h"

namespace {

TEST(BeaconFilter, SanitizesAndValidatesUUIDTexts) {
    struct Case {
        const char* text;
        const char* sanitized;
        bool valid;
    };
    // Surrounding spaces are trimmed but a tab is not. Hyphens are added to 32 digits; the third
    // text has 31 and stays as it is.
    const Case cases[] = {
        {" F7826DA64FA24E988024BC5B71E0893E ", "f7826da6-4fa2-4e98-8024-bc5b71e0893e", true},
        {"4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615", "4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615", true},
        {"F7826DA64FA24E988024BC5B71E0893", "f7826da64fa24e988024bc5b71e0893", false},
        {"g7826da6-4fa2-4e98-8024-bc5b71e0893e", "g7826da6-4fa2-4e98-8024-bc5b71e0893e", false},
        {"\tf7826da6-4fa2-4e98-8024-bc5b71e0893e", "\tf7826da6-4fa2-4e98-8024-bc5b71e0893e", false},
        {"   ", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        OBNBeaconFilter filter(c.text);
        EXPECT_EQ(filter.uuid, c.sanitized) << c.text;
        EXPECT_EQ(filter.isValid(), c.valid) << c.text;
        EXPECT_EQ(filter.identifier, c.text);
    }
}

TEST(BeaconFilter, EqualityAndHashIgnoreTheIdentifier) {
    OBNBeaconFilter a("F7826DA64FA24E988024BC5B71E0893E", "one");
    OBNBeaconFilter b("f7826da6-4fa2-4e98-8024-bc5b71e0893e", "two");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.isEqualToBeaconFilter(&b));
    EXPECT_FALSE(a.isEqualToBeaconFilter(nullptr));
    EXPECT_EQ(a.hash(), b.hash());
    // The set keeps one element only if hash and equality agree.
    EXPECT_EQ(std::unordered_set<OBNBeaconFilter>({a, b}).size(), 1u);
    EXPECT_EQ(a.description(), "proximityUUID: f7826da6-4fa2-4e98-8024-bc5b71e0893e with identifier: one");
}

}  // namespace
