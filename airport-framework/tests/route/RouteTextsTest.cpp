// The whole route's time, distance and spoken summary, on routes built by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/Route/Route.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

// Callers fill in only the value under test and pass 0 for the other, so a distance can't sway the
// time texts or the reverse. Metres come first, seconds second.
std::shared_ptr<const OutdoorRoute> outdoorLeg(double metres, double seconds) {
    platform::OutdoorRoute leg;
    leg.distance = metres;
    leg.expectedTravelTime = seconds;
    return std::make_shared<DirectionsOutdoorRoute>(leg);
}

class RouteTexts : public ::testing::Test {
protected:
    // The expected texts are English, so the language is fixed here instead of being taken from
    // the machine that runs the tests.
    void SetUp() override { platform::setPreferredLanguages({"en"}); }
    void TearDown() override {
        // The localization table is reached through a shared object, so a table set by one test
        // would still be there for the next if it were not emptied.
        platform::Localization::shared().clear();
        platform::setPreferredLanguages(languages_);
    }

private:
    // GoogleTest constructs the fixture before it calls SetUp, so this initializer captures the
    // languages before they are replaced, and TearDown can put them back.
    std::vector<std::string> languages_ = platform::preferredLanguages();
};

TEST_F(RouteTexts, TimeCountsTheOutdoorLegAndSwitchesToHoursAndMinutesAtHalfPastTheHour) {
    struct Case {
        double indoor;
        double outdoor;  // 0: no outdoor leg
        const char* text;
    };
    // Both legs are summed before rounding to the nearest minute: 5000 + 370 s is 89.5 min and
    // gives 90, while rounding 83.3 and 6.2 apart would give 89. 3629 s is 60 min 29 s and stays
    // one hour; one second more reaches the half minute and counts as 61. A remainder of zero
    // drops the minutes part.
    for (const auto& c : std::vector<Case>{{3629, 0, "1 hr"},
                                           {3630, 0, "1 hr 1 min"},
                                           {5370, 0, "1 hr 30 min"},
                                           {3000, 629, "1 hr"},
                                           {3000, 630, "1 hr 1 min"},
                                           {5000, 370, "1 hr 30 min"},
                                           {600, 0, "10 min"}}) {
        Route route;
        route.time = c.indoor;
        // Rows with 0 leave outdoorRoute unset, so they cover a route without an outdoor leg, not
        // one whose leg is empty.
        if (c.outdoor > 0) route.outdoorRoute = outdoorLeg(0, c.outdoor);
        EXPECT_EQ(route.timeText(false), c.text) << c.indoor << " + " << c.outdoor;
        EXPECT_EQ(route.timeText(true), c.text) << "no preposition either way";
    }
}

TEST_F(RouteTexts, DistanceRoundsEachLegThenSwitchesToKilometresAbove9999Metres) {
    struct Case {
        double indoor;
        double outdoor;  // 0: no outdoor leg
        const char* text;
    };
    // Unlike the time, each leg is rounded on its own: 9000.4 + 999.4 becomes 9000 + 999 = 9999
    // and stays in metres, though the plain sum 9999.8 would round to 10000. A half goes up, so
    // 12004.5 counts as 12005. From 10000 on the remaining metres are kept, even 0, and are not
    // padded.
    for (const auto& c : std::vector<Case>{{9999, 0, "9999 m"},
                                           {10000, 0, "10 km 0 m"},
                                           {12005, 0, "12 km 5 m"},
                                           {9000.4, 999.4, "9999 m"},
                                           {9000, 1000, "10 km 0 m"},
                                           {12004.5, 0.4, "12 km 5 m"}}) {
        Route route;
        route.distance = c.indoor;
        if (c.outdoor > 0) route.outdoorRoute = outdoorLeg(c.outdoor, 0);
        EXPECT_EQ(route.distanteText(), c.text) << c.indoor << " + " << c.outdoor;
    }
}

// A route of 500 m and 6 minutes whose stretches hold the given special situations; bus and train
// legs run outside (120.4 m by bus, 200.5 m by train), beside steps that must not count.
Route routeThrough(int specials) {
    Route route;
    // The totals are set by hand and not summed from the steps, so the opening sentence is the
    // same for every combination of specials.
    route.distance = 500;
    route.time = 360;
    // Building -1 stands for outdoors. The situation is written to the step and to its geometry
    // alike, so a test can later change one without the other.
    const auto stepOf = [](int sp, int building, double metres) {
        Step step;
        step.specialStep = {sp};
        step.geometry.spStep = {sp};
        step.geometry.buildingID = building;
        step.distance = metres;
        return step;
    };
    // The order of this list fixes the order of the stretches: with bus and train, stretch 0 holds
    // the bus and stretch 1 the train, which the distance test relies on.
    for (const int member :
         {SpecialStep::bus, SpecialStep::train, SpecialStep::passportControl, SpecialStep::securityControl}) {
        if ((specials & member) == 0) continue;
        Stretch stretch;
        stretch.combineSpecialStep = {member};
        // Index 0 is the plain walk and index 1 the special step; tests pick the ride by that
        // position.
        stretch.steps = {stepOf(0, -1, 30), stepOf(member, -1, member == SpecialStep::bus ? 120.4 : 200.5)};
        route.stretchs.push_back(stretch);
    }
    if (route.stretchs.empty()) route.stretchs.push_back(Stretch{});
    return route;
}

TEST_F(RouteTexts, VerboseRouteNamesTheTransportAndTheControls) {
    using S = SpecialStep;
    const std::string start = "Your destination is 500 m away and it will take you 6 min to get there. ";
    const std::string onFoot = "You will travel on foot. ";
    const std::string noControls = "You won't go through any passport or security controls.";
    struct Case {
        const char* name;
        int specials;
        std::string sentence;
    };
    // Ride lengths are rounded to whole metres, so 120.4 is spoken as 120 and 200.5 as 201. The
    // foot sentence appears only without bus and train, and the "won't go through" sentence only
    // without both controls.
    const Case cases[] = {
        {"walking", 0, start + onFoot + noControls},
        {"bus", S::bus, start + "You will travel 120 metres by bus, " + noControls},
        {"train", S::train, start + "You will travel 201 metres by train, " + noControls},
        {"bus and train", S::bus | S::train,
         start + "You will travel 120 metres by bus, and 201 metres by train, " + noControls},
        {"passport", S::passportControl, start + onFoot + "You must go through a passport control"},
        {"security", S::securityControl, start + onFoot + "you must cross a security control"},
        {"both controls", S::passportControl | S::securityControl,
         start + onFoot + "You must go through a passport control and you must cross a security control"},
        {"everything", S::bus | S::train | S::passportControl | S::securityControl,
         start + "You will travel 120 metres by bus, and 201 metres by train, You must go through a passport control "
                 "and you must cross a security control"},
    };
    for (const auto& c : cases) EXPECT_EQ(routeThrough(c.specials).verboseRoute(), c.sentence) << c.name;
}

TEST_F(RouteTexts, VerboseRouteLooksUpEachPieceByItsEnglishText) {
    // Blanks in the table don't decide the spacing of the result: " Viajarás " has them on both
    // sides and "metros en autobús," has none, yet the expected text has exactly one blank between
    // the pieces.
    platform::Localization::shared().setTable(
        "es", {{"You will travel", " Viajarás "}, {" metres by bus,", "metros en autobús,"}});
    platform::setPreferredLanguages({"es"});
    EXPECT_THAT(routeThrough(SpecialStep::bus).verboseRoute(),
                ::testing::HasSubstr(". Viajarás 120 metros en autobús,"));
}

TEST_F(RouteTexts, DistanceByCountsOnlyOutdoorStepsOfExactlyThatSituation) {
    Route route = routeThrough(SpecialStep::bus | SpecialStep::train);
    // Both variants are copies of the 120.4 m ride, so counting either by mistake would raise the
    // bus total to 240.8.
    Step indoorBus = route.stretchs[0].steps[1];
    indoorBus.geometry.buildingID = 3;
    Step busThroughControl = route.stretchs[0].steps[1];
    // Only the step's own situation changes here; its geometry still says bus. The expected total
    // therefore holds only if the comparison uses specialStep and asks for equality, not for a
    // shared bit.
    busThroughControl.specialStep = {SpecialStep::bus | SpecialStep::securityControl};
    route.stretchs[1].steps.push_back(indoorBus);
    route.stretchs[1].steps.push_back(busThroughControl);
    EXPECT_DOUBLE_EQ(route.distanceRouteBy({SpecialStep::bus}), 120.4);
    EXPECT_DOUBLE_EQ(route.distanceRouteBy({SpecialStep::train}), 200.5);
    // An empty set matches steps without any situation, 30 + 30 m here. If it were treated as a
    // subset of everything, the rides would be added too.
    EXPECT_DOUBLE_EQ(route.distanceRouteBy({}), 60) << "plain outdoor walking of both stretches";
}

}  // namespace
}  // namespace palvexa
