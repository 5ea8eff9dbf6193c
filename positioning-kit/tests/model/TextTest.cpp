// Formatted texts come out whole whatever their length, around the size formatted in one pass.
#include <gtest/gtest.h>

#include "Model/Text.h"

TEST(KitText, FormattedTextsComeOutWholeAtAnyLength) {
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 1000u}) {
        const std::string filler(length, 'x');
        EXPECT_EQ(formatText("%s", filler.c_str()), filler) << length;
        EXPECT_EQ(formatText("<%s|%d>", filler.c_str(), 42), "<" + filler + "|42>") << length;
    }
}
