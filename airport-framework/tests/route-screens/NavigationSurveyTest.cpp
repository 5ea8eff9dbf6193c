// The rating survey when guidance ends, through the navigation screen and the survey's own launch
// policy and screen, on the manual clock: offered while no rating was ever sent, counted up without
// offering on the two route ends after one, offered again a day after it, never for a route left more
// than 30 m short; its stars sent or skipped, and then back to the preview.
#include <gtest/gtest.h>

#include "NavigationScreenFixture.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "ViewControllers/Survey/SurveyViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

using platform::localized;
using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

class NavigationSurvey : public NavigationScreenTest {
protected:
    NavigationSurvey() { connect(map, user); }

    // Guidance to a place, ended with the finish alert's "OK"; the survey, when it is offered.
    SurveyViewController* arriveAndConfirm() {
        const auto screen = guideFromUser({5});
        if (!screen) return nullptr;
        const int last = static_cast<int>(screen->turnByTurn()->progress().route->stretchs.size()) - 1;
        screen->endOfStretchRoute(last);  // the engine's report of the arrival: no finger
        settle();
        auto* alert = dynamic_cast<CustomAlertViewController*>(navigation->presentedViewController());
        EXPECT_NE(alert, nullptr);
        if (!alert) return nullptr;
        EXPECT_EQ(alert->titleText().text(), "Finish");
        auto* ok = dynamic_cast<CustomAlertAction*>(alert->stack().arrangedSubviews().back().get());
        EXPECT_TRUE(ok && SimulatedUser::tap(*ok));
        settle();
        return dynamic_cast<SurveyViewController*>(navigation->presentedViewController());
    }
    static std::optional<std::int64_t> counter() {
        const auto record = platform::UserDefaults::standard().dictionary(SurveyLaunchAnalysis::kRecordKey);
        if (!record) return std::nullopt;
        return record->at("counter").numberAsInteger();
    }
};

TEST_F(NavigationSurvey, WithoutARecordItIsOfferedAndTheStarsAreSentBeforeThePreviewComesBack) {
    auto* survey = arriveAndConfirm();
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey->modalPresentationStyle(), platform::ui::ModalPresentationStyle::fullScreen);
    picture("navigation-survey");
    // Four stars: the finger lands on the fourth, whose touches the strip above the stars takes.
    auto* fourth = ShownViews::withAccessibilityLabel(*window, localized("Well"));
    ASSERT_NE(fourth, nullptr);
    ASSERT_TRUE(SimulatedUser::tap(*window, fourth->convert(fourth->bounds(), nullptr).center()));
    ASSERT_TRUE(ShownViews::tapText(*window, localized("Send rating")));
    settle();
    EXPECT_EQ(analytics->count(SurveyViewController::kSendEvent), 1);
    EXPECT_EQ(counter(), 0) << "a rating starts the count again";
    const int restarts = map->drawn->clearings;
    ASSERT_TRUE(ShownViews::tapText(*window, localized("Continue using the app")));
    settle();
    EXPECT_EQ(map->drawn->clearings, restarts) << "ended guidance does not start again as the survey closes";
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), preview.get());
    EXPECT_TRUE(preview->route);
}

TEST_F(NavigationSurvey, AfterARatingTwoEndsAreCountedWithoutOfferingAndADayLaterItIsOfferedAgain) {
    SurveyLaunchAnalysis::surveyComplete();
    for (std::int64_t counted = 1; counted <= 2; ++counted) {
        EXPECT_EQ(arriveAndConfirm(), nullptr);
        EXPECT_EQ(counter(), counted);
        EXPECT_EQ(navigation->topViewController(), preview.get());
        navigation->popToRootViewController(false);
        settle();
    }
    executor.clock().advance(SurveyLaunchAnalysis::kDaySeconds);
    auto* survey = arriveAndConfirm();
    ASSERT_NE(survey, nullptr);
    ASSERT_TRUE(ShownViews::tapText(*window, localized("Skip")));
    settle();
    EXPECT_EQ(analytics->count(SurveyViewController::kSkipEvent), 1);
    EXPECT_EQ(analytics->count(SurveyViewController::kSendEvent), 0);
    EXPECT_EQ(navigation->topViewController(), preview.get());
}

TEST_F(NavigationSurvey, EndingMoreThan30MetresShortNeverOffersIt) {
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    ASSERT_GT(screen->lastDistance(), 30);
    ASSERT_TRUE(ShownViews::tapText(*window, localized("End")));
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), preview.get());
    EXPECT_FALSE(counter()) << "not counted either";
    EXPECT_EQ(analytics->count("palvexa_route_user_canceled"), 1);
}

}  // namespace
}  // namespace palvexa::testing
