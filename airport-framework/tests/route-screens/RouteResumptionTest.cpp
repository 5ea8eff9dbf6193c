// The outdoor hand-over's last step on the map screen: once the user is indoors, the route to the
// transition's places goes on the map screen's stack as the preview with the navigation screen on
// top, and ending guidance comes back to the preview.
#include <gtest/gtest.h>

#include "Model/DataManager.h"
#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/_Poi.h"
#include "PreviewOnStoredAirport.h"
#include "ViewControllers/PreRoute/PreRouteResumption.h"

namespace palvexa::testing {
namespace {

// The map screen's invitation: the offered route is resumed at once.
struct ResumingScreens : TransitionScreens {
    std::vector<std::string> offered;
    void presentInvitation(InvitationState, double, std::function<void()>) override {}
    InvitationState invitationState() const override { return InvitationState::locationIndoor; }
    void setInvitationState(InvitationState) override {}
    void offerRoute(const std::shared_ptr<_Poi>& lastPoi, std::function<void()> resume) override {
        offered.push_back(lastPoi->pat_nombre().value_or(""));
        resume();
    }
};

// The map screen under the resumed preview: hands out the test's preview and stack, counts the map let go.
struct TestMapScreen : ResumingMapScreen {
    TestMapScreen(std::shared_ptr<PreRouteViewController> preview, platform::ui::NavigationController& stack)
        : preview(std::move(preview)), stack(stack) {}
    std::shared_ptr<PreRouteViewController> makePreview() override { return preview; }
    platform::ui::NavigationController* navigation() override { return &stack; }
    void leaveMap() override { ++mapLeft; }
    std::shared_ptr<PreRouteViewController> preview;
    platform::ui::NavigationController& stack;
    int mapLeft = 0;
};

class RouteResumptionTest : public PreviewOnStoredAirportTest {
protected:
    void SetUp() override {
        PreviewOnStoredAirportTest::SetUp();
        mapScreen = std::make_shared<TestMapScreen>(screen, *navigation);
        resumption.mapScreen = mapScreen;
        resumption.sources = screen->neighbours().calculatorSources;
        resumption.sources.userPosition = [this] { return location->position; };
    }

    std::shared_ptr<OutdoorTransitionHandOver> handOver() {
        OutdoorTransitionManager transition({*places[1]->idPoiText(), *places[2]->idPoiText()}, writtenAirport().icao,
                                            0, 0, 0, 0, "");
        EXPECT_TRUE(transition.save());
        OutdoorTransitionHandOver::Services services{stored.manager->container().viewContext(),
                                                     [] { return PositionStatus::indoor; }, resumption.routeToPois()};
        std::shared_ptr<OutdoorTransitionHandOver> started;
        view().performAndWait(
            [&] { started = OutdoorTransitionHandOver::start(transition, screens, writtenAirport().icao, services); });
        settle();
        return started;
    }

    void wire(PreRouteNeighbours& neighbours) override { neighbours.navigationScreens = navigationScreens; }

    PreRouteResumption resumption;
    std::shared_ptr<ResumingScreens> screens = std::make_shared<ResumingScreens>();
    std::shared_ptr<TestMapScreen> mapScreen;
    std::shared_ptr<RecordingNavigationScreens> navigationScreens = std::make_shared<RecordingNavigationScreens>();
    const std::vector<Route>& guided = navigationScreens->guided;
};

TEST_F(RouteResumptionTest, TheRouteOpensAsThePreviewWithGuidanceOnTopAndEndingGuidanceShowsThePreview) {
    location->position = indoorBeside(*places[0]);
    const auto root = navigation->viewControllers().front();
    const auto started = handOver();
    EXPECT_EQ(screens->offered, (std::vector<std::string>{name(2)}));
    const auto stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], root);
    EXPECT_EQ(stack[1], screen);
    EXPECT_EQ(stack[2], navigationScreens->made);
    ASSERT_TRUE(screen->route);
    EXPECT_TRUE(screen->route->isUserOrigin);
    EXPECT_EQ(listIds(), (std::vector<std::int64_t>{places[1]->idPoi(), places[2]->idPoi()}));
    ASSERT_EQ(guided.size(), 1u);
    EXPECT_EQ(guided[0], *screen->route) << "guidance on the preview's route";
    EXPECT_EQ(mapScreen->mapLeft, 1) << "the map screen let go of the map";
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved()) << "the transition ends once its route is offered";
    EXPECT_TRUE(map->calls.empty()) << "the preview under the navigation screen has not appeared";

    navigation->popViewController(false);  // guidance ended
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    EXPECT_EQ(map->calls, (std::vector<std::string>{"catch", "preRoute"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", name(1), name(2)}));
    // The header's third row (the stop) is in the tree below the header's card but not drawn: reported,
    // not checked here.
    pictureWithTextsMissing("route-resumed-preview");
}

TEST_F(RouteResumptionTest, WithoutAPositionNothingIsOfferedAndTheTransitionStays) {
    const auto started = handOver();
    EXPECT_TRUE(screens->offered.empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(OutdoorTransitionManager::currentSaved());
    EXPECT_EQ(mapScreen->mapLeft, 0);
}

}  // namespace
}  // namespace palvexa::testing
