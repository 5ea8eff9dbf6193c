// When the survey is offered at the end of guidance, on the manual clock.
#include <gtest/gtest.h>

#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using platform::Value;

// Exercises the survey's launch policy through its static functions and checks both the answer and
// the dictionary that the policy keeps in the standard user defaults. The policy has no object to
// reset, so what carries over from one call to the next is that stored record. A call of arrived()
// is a question and an event at once: after a rating it can raise the counter, so the number and
// order of calls matter in every test. Time is moved by hand on the executor's clock.
class SurveyLaunch : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
    platform::testing::ScratchFolder folder;

    static std::optional<Value::Dictionary> record() {
        return platform::UserDefaults::standard().dictionary(SurveyLaunchAnalysis::kRecordKey);
    }
    // Both the record and its number are dereferenced unchecked, so a rating must have been sent
    // before this is called.
    static std::int64_t counter() { return *record()->at("counter").numberAsInteger(); }
    static bool arrived() { return SurveyLaunchAnalysis::sendNewSurvey(true, 0); }
};

TEST_F(SurveyLaunch, IsOfferedAtEveryRouteEndUntilARatingIsSent) {
    for (int end = 0; end < 3; ++end) EXPECT_TRUE(arrived());
    EXPECT_TRUE(SurveyLaunchAnalysis::sendNewSurvey(false, 30)) << "exactly 30 m to go counts";
    EXPECT_TRUE(SurveyLaunchAnalysis::sendNewSurvey(true, 500)) << "an arrival counts wherever it was confirmed";
    EXPECT_FALSE(SurveyLaunchAnalysis::sendNewSurvey(false, 30.5));
    EXPECT_FALSE(SurveyLaunchAnalysis::sendNewSurvey(false, 99999)) << "ended before any position";
    EXPECT_FALSE(record()) << "nothing is written before a rating";
}

TEST_F(SurveyLaunch, AfterARatingTwoRouteEndsAndADayMustPass) {
    SurveyLaunchAnalysis::surveyComplete();
    const double sent = executor.clock().secondsSince1970();
    // The condition asks whether a number exists, not whether it is zero: a stored 0 compares as
    // 0.0, while a counter that is no number becomes -1 and fails.
    EXPECT_EQ(record()->at("counter").asDouble() ? *record()->at("counter").asDouble() : -1, 0.0);
    EXPECT_EQ(*record()->at("lastLaunchData").asDouble(), sent);

    EXPECT_FALSE(arrived());
    EXPECT_EQ(counter(), 1);
    EXPECT_FALSE(SurveyLaunchAnalysis::sendNewSurvey(false, 12));
    EXPECT_EQ(counter(), 2);
    EXPECT_FALSE(SurveyLaunchAnalysis::sendNewSurvey(false, 45)) << "too far away: not counted";
    EXPECT_EQ(counter(), 2);
    // One second short of a day. The counter has already reached 2 and stays there, so the refusal
    // now comes from the time alone.
    executor.clock().advance(86399);
    EXPECT_FALSE(arrived());
    EXPECT_EQ(counter(), 2);
    executor.clock().advance(1);
    EXPECT_TRUE(arrived()) << "exactly a day after the rating";
    EXPECT_TRUE(arrived()) << "skipping leaves the record as it was";
    EXPECT_EQ(*record()->at("lastLaunchData").asDouble(), sent);
}

TEST_F(SurveyLaunch, ADayWithoutEnoughRouteEndsOnlyCountsThisOne) {
    SurveyLaunchAnalysis::surveyComplete();
    // Three days satisfy the time condition, so here the counter alone refuses: it goes from 0 to
    // 1, then to 2, and the third route end gets the offer.
    executor.clock().advance(3 * 86400);
    EXPECT_FALSE(arrived());
    EXPECT_EQ(counter(), 1);
    EXPECT_FALSE(arrived());
    EXPECT_TRUE(arrived());
}

TEST_F(SurveyLaunch, AClockSetBackCountsAsTheSameDay) {
    SurveyLaunchAnalysis::surveyComplete();
    // The time since the rating is now minus five days. The first two route ends still count, but
    // reaching 2 is not enough without the day.
    executor.clock().setSecondsSince1970(executor.clock().secondsSince1970() - 5 * 86400);
    for (int end = 0; end < 4; ++end) EXPECT_FALSE(arrived());
    EXPECT_EQ(counter(), 2);
}

TEST_F(SurveyLaunch, AMalformedRecordOffersTheSurveyAndIsLeftAlone) {
    // Each record has one defect: no date, no counter, a fractional counter, a counter held as
    // text, or a date held as text.
    const Value::Dictionary records[] = {
        {{"counter", Value(std::int64_t{2})}},
        {{"lastLaunchData", Value(1.0)}},
        {{"counter", Value(1.5)}, {"lastLaunchData", Value(1.0)}},
        {{"counter", Value("2")}, {"lastLaunchData", Value(1.0)}},
        {{"counter", Value(std::int64_t{0})}, {"lastLaunchData", Value("yesterday")}},
    };
    for (const auto& malformed : records) {
        platform::UserDefaults::standard().setDictionary(SurveyLaunchAnalysis::kRecordKey, malformed);
        EXPECT_TRUE(arrived());
        // Counting must also leave a record it can't read untouched, hence the comparison of the
        // whole dictionary.
        SurveyLaunchAnalysis::incrementCounter();
        EXPECT_EQ(record(), malformed);
    }
    platform::UserDefaults::standard().setString(SurveyLaunchAnalysis::kRecordKey, "not a record");
    EXPECT_TRUE(arrived());
}

}  // namespace
}  // namespace palvexa
