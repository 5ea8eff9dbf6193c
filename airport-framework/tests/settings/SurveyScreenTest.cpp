// The survey after a finished route, offered by its launch policy on the manual clock and rated as a
// user would: stars by tap or drag, sending to analytics, or skipping.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "ViewControllers/Survey/SurveyViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using platform::Value;

// Runs the survey screen in a window with recorded analytics events, from the launch policy's
// decision to the call that tells the opener it has closed. The rating tests enter through
// offerAfterArrival(), which presents the survey only if the policy agrees, then act on it by
// touch and read the outcome from the star buttons, the events and the stored record. The issue
// mode bypasses the policy and is pushed on a navigation stack instead. After a step that opens or
// closes a screen, pass() has to run before the result is checked.
class SurveyScreen : public testing::SettingsUiTest {
protected:
    // As the navigation screen does at the end of a route.
    std::shared_ptr<SurveyViewController> offerAfterArrival() {
        // A null result means that the policy refused, and nothing has been presented. Asking can
        // also raise the policy's counter, so a refused call is not without effect.
        if (!SurveyLaunchAnalysis::sendNewSurvey(true, 0)) return nullptr;
        auto survey = std::make_shared<SurveyViewController>(false, true, map, endOfRoute);
        survey->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
        host->present(survey, true);
        pass();
        return survey;
    }
    // Stars are 50 wide with xSpace between them and twice that before the first. For n = 2 the
    // centre is at 4 * xSpace + 100 + 25. The row's middle lies 25 below the middle of the window.
    Point starCentre(const SurveyViewController& survey, int n) const {
        return {(n + 2) * survey.xSpace + n * 50 + 25, window->bounds().size.height / 2 + 25};
    }
    // A rating of three lights the first three stars, so a correct result is a run of true values
    // followed by false ones.
    std::vector<bool> selected(const SurveyViewController& survey) const {
        std::vector<bool> stars;
        for (const auto& star : survey.starButtons) stars.push_back(star->isSelected());
        return stars;
    }
    // Finds the first event with this name, or nullptr. The pointer leads into the analytics list
    // itself, so read it before further events are recorded.
    const Value::Dictionary* event(const std::string& name) const {
        for (const auto& [eventName, parameters] : analytics->events) {
            if (eventName == name) return &parameters;
        }
        return nullptr;
    }

    // The navigation screen below: told when the survey has closed.
    struct EndOfRoute final : SurveyOpener {
        void surveyClosed() override { ++closes; }
        int closes = 0;
    };
    // The survey takes its opener as a weak pointer, so the fixture must own it or the closing
    // call would have nobody to reach.
    std::shared_ptr<EndOfRoute> endOfRoute = std::make_shared<EndOfRoute>();
};

TEST_F(SurveyScreen, StarsAreChosenByTapOrDragAndTheRatingIsSentOnce) {
    auto survey = offerAfterArrival();
    ASSERT_TRUE(survey);
    ASSERT_TRUE(event("view"));
    EXPECT_EQ(event("view")->at("screenName"), Value(SurveyViewController::kScreenName));
    auto* send = ShownViews::withText<Button>(*window, "Send rating");
    ASSERT_NE(send, nullptr);
    // Sending stays disabled until a star has been chosen.
    EXPECT_FALSE(send->isEnabled());
    picture("survey-offered");

    // Star numbers start at 0, so a tap on star 2 gives a rating of three.
    ASSERT_TRUE(SimulatedUser::tap(*window, starCentre(*survey, 2)));
    EXPECT_EQ(selected(*survey), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(ShownViews::withText(*window, "Normal"));
    // Half a star plus half a gap to the right of the third star's centre is the middle of the gap
    // before the fourth.
    EXPECT_TRUE(
        SimulatedUser::tap(*window, {starCentre(*survey, 2).x + 25 + survey->xSpace / 2, starCentre(*survey, 2).y}));
    EXPECT_TRUE(ShownViews::withText(*window, "Normal")) << "a tap between two stars changes nothing";

    // A drag needs no exact hit: x = 1 lies left of the first star and still selects it. Ending on
    // star 3 then leaves four stars.
    auto drag = SimulatedUser::startPan(*survey->gestureStrip, {200, 25});
    ASSERT_TRUE(drag.isValid());
    drag.moveTo({1, 25});
    EXPECT_EQ(selected(*survey), (std::vector<bool>{true, false, false, false, false})) << "never zero stars";
    drag.end({starCentre(*survey, 3).x, 25});
    EXPECT_TRUE(ShownViews::withText(*window, "Well"));
    picture("survey-four-stars");

    ASSERT_TRUE(ShownViews::tapText(*window, "Send rating"));
    const Value::Dictionary* sent = event(SurveyViewController::kSendEvent);
    ASSERT_TRUE(sent);
    // The event carries the number of stars, not the index: star 3 is sent as the integer 4 and
    // again as the text "4".
    EXPECT_EQ(sent->at("stars"), Value(std::int64_t{4}));
    EXPECT_EQ(sent->at("eventLabel"), Value("4"));
    EXPECT_EQ(sent->at("icao"), Value(""));
    // Sending also starts the policy's record with a counter of 0, which is what makes the last
    // offer in this test fail.
    EXPECT_EQ(
        *platform::UserDefaults::standard().dictionary(SurveyLaunchAnalysis::kRecordKey)->at("counter").asDouble(),
        0.0);
    pass();
    EXPECT_TRUE(ShownViews::withText(*window, "Your rating has been sent successfully"));
    picture("survey-sent");

    ASSERT_TRUE(ShownViews::tapText(*window, "Continue using the app"));
    pass();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(endOfRoute->closes, 1);
    // This route end only raises the counter to 1, and no day has passed, so no survey is created.
    EXPECT_FALSE(offerAfterArrival()) << "right after a rating";
}

TEST_F(SurveyScreen, SkippingKeepsOfferingItAtTheNextRouteEnd) {
    auto survey = offerAfterArrival();
    ASSERT_TRUE(survey);
    // With no star chosen the tap may be refused or may have no effect. Either is accepted, as
    // long as no send event appears.
    ASSERT_TRUE(ShownViews::tapText(*window, "Send rating") == false || !event(SurveyViewController::kSendEvent));
    ASSERT_TRUE(ShownViews::tapText(*window, "Skip"));
    pass();
    const Value::Dictionary* skipped = event(SurveyViewController::kSkipEvent);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->at("eventLabel"), Value("encuesta descartada"));
    EXPECT_EQ(endOfRoute->closes, 1);
    // object() finds a value of any kind, so this shows that skipping stores nothing at all.
    // Without a record the next route end offers the survey again.
    EXPECT_FALSE(platform::UserDefaults::standard().object(SurveyLaunchAnalysis::kRecordKey));
    EXPECT_TRUE(offerAfterArrival());
}

TEST_F(SurveyScreen, TheIssueModeShowsTheReportsOutcomeAndGoesBackThroughTheStack) {
    // withDestiny says whether the survey is given a screen to go back to. The two cases pair it
    // with success, so each outcome is tried with one way back.
    struct Case {
        bool success;
        bool withDestiny;
        const char* icon;
        const char* header;
        const char* thanks;
    };
    for (const auto& c : {Case{true, true, "tickOk2Vq", "Your issue has been sent successfully",
                               "Thank you for helping us to keep improving"},
                          Case{false, false, "iconosWarningT", "Sorry, your issue hasn't been sent successfully",
                               "Please, try again later. We appreciate your help"}}) {
        SCOPED_TRACE(c.header);
        // With the survey on top the stack holds four screens: the root, the form's opener, a
        // screen standing for the form, and the survey. The two possible ways back therefore end
        // on different screens.
        auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        show(navigation);
        auto formOpener = std::make_shared<ViewController>();
        navigation->pushViewController(formOpener, false);
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        auto survey =
            std::make_shared<SurveyViewController>(true, c.success, map, std::weak_ptr<SurveyOpener>(),
                                                   c.withDestiny ? formOpener : std::shared_ptr<ViewController>());
        navigation->pushViewController(survey, true);
        pass();
        EXPECT_EQ(survey->icon->image()->name(), c.icon);
        EXPECT_NE(ShownViews::withText(*window, c.header), nullptr);
        EXPECT_NE(ShownViews::withText(*window, c.thanks), nullptr);
        EXPECT_EQ(ShownViews::withText(*window, "Skip"), nullptr);
        EXPECT_EQ(ShownViews::withText(*window, "Send rating"), nullptr);
        picture(c.success ? "survey-issue-sent" : "survey-issue-not-sent");
        const PictureProbes shown(ViewRenderer::render(*window));
        EXPECT_TRUE(shown.hasColour({4, window->bounds().size.height - 4}, Color::white())) << "white ground";
        // The picture is of the whole window, so the button's own bounds must be converted before
        // they can serve as probe points.
        const Rect send = survey->sendButton->convert(survey->sendButton->bounds(), nullptr);
        // Just below the top edge the probe meets the blue outline; 6 points in from the left it
        // meets the white inside.
        EXPECT_TRUE(shown.hasColour({send.midX(), send.minY() + 0.75}, Constants::Color::blueCoorporative, 40));
        EXPECT_TRUE(shown.hasColour({send.minX() + 6, send.midY()}, Color::white(), 40));
        ASSERT_TRUE(ShownViews::tapText(*window, "Continue using the app"));
        pass();
        // A given destination is returned to past the screen between; without one, the survey goes
        // back to the root.
        EXPECT_EQ(navigation->viewControllers().back(),
                  c.withDestiny ? formOpener : navigation->viewControllers().front());
        EXPECT_TRUE(analytics->events.empty()) << "the issue mode sends no event";
    }
}

TEST_F(SurveyScreen, OnlyATapStrictlyInsideAStarSelectsIt) {
    // This survey is never shown and has no map or opener. Its spacing and hit functions work
    // without them.
    const SurveyViewController survey(false, true);
    const double u = survey.xSpace;
    // Star i spans from (i + 2) * u + 50 * i to 50 further, with both edges left out. Star 0 thus
    // starts just after 2u and ends just before 2u + 50, and star 4 ends just before 6u + 250.
    EXPECT_EQ(survey.starTapped(2 * u), -1);
    EXPECT_EQ(survey.starTapped(2 * u + 1), 0);
    EXPECT_EQ(survey.starTapped(2 * u + 50), -1);
    EXPECT_EQ(survey.starTapped(3 * u + 75), 1);
    EXPECT_EQ(survey.starTapped(6 * u + 249), 4);
    EXPECT_EQ(survey.starTapped(6 * u + 250), -1);
    // Dragging has no misses: positions before the first star or past the last one are held to 0
    // and 4.
    EXPECT_EQ(survey.starDragged(0), 0);
    EXPECT_EQ(survey.starDragged(3 * u + 75), 1) << "the second star's centre";
    EXPECT_EQ(survey.starDragged(10'000), 4);
}

}  // namespace
}  // namespace palvexa
