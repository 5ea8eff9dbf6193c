// The outdoor leg's texts and map line.
#include <gtest/gtest.h>

#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

// Sets only the two values the texts are made from; the polyline stays empty, which the line test
// uses.
DirectionsOutdoorRoute legOf(double metres, double seconds) {
    platform::OutdoorRoute route;
    route.distance = metres;
    route.expectedTravelTime = seconds;
    return DirectionsOutdoorRoute(route);
}

TEST(OutdoorLegTexts, DistanceSwitchesToKilometresAboveTenThousandMetres) {
    for (const auto& [metres, text] : std::vector<std::pair<double, std::string>>{
             {9999.4, "9999 m"}, {9999.5, "10 km 0 m"}, {12345.4, "12 km 345 m"}, {10005, "10 km 5 m"}, {0, "0 m"}})
        EXPECT_EQ(legOf(metres, 0).distanteText(), text) << metres;
}

// The switch is at 3630 seconds, where 60.5 minutes round up to 1 hr 1 min. From there the minutes
// are written even when they are zero, as for 7200.
TEST(OutdoorLegTexts, TimeIsNaturalUnderAnHourAndAHalfMinuteElseHoursAndMinutes) {
    platform::setPreferredLanguages({"en"});
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {3629, "in 1 hr"}, {3630, "in 1 hr 1 min"}, {7200, "in 2 hr 0 min"}, {600, "in 10 min"}})
        EXPECT_EQ(legOf(0, seconds).timeText(), text) << seconds;
    // The table holds the prefix alone, so "en" replaces "in" and the rest of the text shows that
    // it comes from elsewhere.
    platform::Localization::shared().setTable("es", {{"timePreText", "en"}});
    platform::setPreferredLanguages({"es-ES"});
    EXPECT_EQ(legOf(0, 600).timeText(), "en 10 min");
    platform::Localization::shared().clear();
}

// Points are given latitude first, so the second lies one degree east on the equator. In EPSG:3857
// that is 6378137 × π / 180 = 111319.49 metres on the x axis.
TEST(OutdoorLegLine, IsProjectedAndEmptyWithoutPoints) {
    EXPECT_EQ(legOf(0, 0).lineToDraw(nullptr)->getPoses().size(), 0u);
    platform::OutdoorRoute route;
    route.polyline = {{0, 0}, {0, 1}};
    const auto line = DirectionsOutdoorRoute(route).lineToDraw(nullptr);
    ASSERT_EQ(line->getPoses().size(), 2u);
    EXPECT_NEAR(line->getPoses().items()[1].getX(), 111319.49, 0.01);
}

}  // namespace
}  // namespace palvexa
