// Durations in the languages the product ships, with the unit chosen for the value or kept.
#include <gtest/gtest.h>

#include "platform/foundation/MeasurementFormatter.h"

namespace platform {
namespace {

using Unit = MeasureUnit;

TEST(MeasurementFormatter, WritesDurationsPerLanguage) {
    struct Case {
        const char* locale;
        // Goes into naturalScale: true lets the formatter pick the unit from the value, false
        // keeps the given one, so 61 minutes stay "61 min".
        bool natural;
        double value;
        Unit unit;
        const char* text;
    };
    // Values are rounded to whole units after the unit is chosen: 125 s is 2.08 min and gives 2,
    // 3629 s is just over 1 hr. Halves go up, so 150 s (2.5 min) gives 3 and 1.5 min gives 2.
    const Case cases[] = {
        {"en", true, 45, Unit::seconds, "45 sec"},  {"en", true, 125, Unit::seconds, "2 min"},
        {"en", true, 3629, Unit::seconds, "1 hr"},  {"en", false, 2, Unit::hours, "2 hr"},
        {"en", false, 0, Unit::minutes, "0 min"},   {"es", true, 45, Unit::seconds, "45 s"},
        {"es", true, 150, Unit::seconds, "3 min"},  {"es", false, 2, Unit::hours, "2 h"},
        {"eu", true, 45, Unit::seconds, "45 s"},    {"eu", false, 61, Unit::minutes, "61 min"},
        {"gl", true, 7200, Unit::seconds, "2 h"},   {"gl", false, 1, Unit::hours, "1 h"},
        {"es", false, 1.5, Unit::minutes, "2 min"},
    };
    for (const auto& c : cases) {
        // A new formatter for each row keeps settings from carrying over.
        MeasurementFormatter formatter;
        formatter.locale = c.locale;
        formatter.naturalScale = c.natural;
        EXPECT_EQ(formatter.string(c.value, c.unit), c.text) << c.locale << " " << c.value;
    }
}

TEST(MeasurementFormatter, UnitStylesRunFromNarrowToWide) {
    MeasurementFormatter formatter;
    formatter.locale = "en";
    formatter.unitStyle = MeasurementFormatter::UnitStyle::longStyle;
    EXPECT_EQ(formatter.string(2, Unit::hours), "2 hours");
    // The short style even drops the space; the table above uses the style a formatter starts
    // with.
    formatter.unitStyle = MeasurementFormatter::UnitStyle::shortStyle;
    EXPECT_EQ(formatter.string(2, Unit::hours), "2h");
}

}  // namespace
}  // namespace platform
