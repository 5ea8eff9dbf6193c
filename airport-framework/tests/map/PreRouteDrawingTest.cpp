// The pre-route on the map from hand-made routes: lines by building and level, the outdoor leg,
// the start and stop markers, the camera and the completion, and the layer's place.
#include <gtest/gtest.h>

#include "TestMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::NTMapPos;
using testing::TestMap;

// An outdoor leg with fixed values. It draws its line in whichever style it is handed, so the
// styles found on the layer tell how often, and for what, the drawing asked for a line.
class StraightOutdoorLeg : public OutdoorRoute {
public:
    double distance() const override { return 100; }
    double time() const override { return 80; }
    std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle> style) const override {
        return std::make_shared<platform::NTLine>(platform::NTMapPosVector{{0, 0}, {50, 0}}, std::move(style));
    }
};

// A stop that is also a map point, at a fixed place on level 2 of building 5. Only its id can be
// chosen.
class Stop : public MapPoint {
public:
    explicit Stop(std::int64_t id) : id_(id) {}
    double lon() const override { return 0.001; }
    double lat() const override { return 0.001; }
    std::int64_t level() const override { return 2; }
    std::int64_t idPoi() const override { return id_; }
    std::optional<std::string> pat_nombre() const override { return std::nullopt; }
    std::int64_t building() const override { return 5; }
    bool routable() const override { return true; }
    // There is no normal style on purpose: a stop's marker in a pre-route has to get its style
    // from poiSelectionStyle, which passes on the priority it is given.
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override { return nullptr; }
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override {
        platform::NTMarkerStyleBuilder builder;
        builder.setPlacementPriority(priority);
        return builder.buildStyle();
    }

private:
    std::int64_t id_;
};

Step stepOn(int building, int level, std::vector<NTMapPos> points) {
    Step step;
    step.geometry.buildingID = building;
    step.geometry.levelID = level;
    step.geometry.points = std::move(points);
    return step;
}

// The bounding box is gathered before the steps are moved into the stretch, since the move leaves
// the local list without usable content. The box is what the first drawing fits the camera to.
Route routeOf(std::vector<Step> steps) {
    Stretch stretch;
    for (const auto& step : steps)
        for (const auto& point : step.geometry.points) stretch.bbox.expandToContain(point);
    stretch.steps = std::move(steps);
    Route route;
    route.stretchs.push_back(std::move(stretch));
    return route;
}

class PreRoutes : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
    TestMap map;
    std::vector<bool> completions;

    // The main screen is one shared object, so it is put back to its defaults before each test
    // reads its bounds and scale.
    void SetUp() override { platform::ui::Screen::main().reset(); }

    // Runs everything queued before returning, so a test may look at the map straight away. The
    // completion must arrive on the route queue, and its value is kept in order of the calls.
    void draw(const Route& route, std::int64_t floor, std::int64_t building, bool isFirst) {
        map.drawPreRoute(route, floor, building, isFirst, [this](bool moved) {
            EXPECT_TRUE(map.routeQueue.isCurrent());
            completions.push_back(moved);
        });
        executor.runUntilIdle();
    }
    std::vector<std::shared_ptr<platform::NTVectorElement>> drawn() const {
        return map.preRouteLayer()->getDataSource()->getAll().items();
    }
    // Skips markers and keeps the order of the source, so a result shows for each line its back
    // style followed by its front style.
    std::vector<std::shared_ptr<platform::NTLineStyle>> lineStyles() const {
        std::vector<std::shared_ptr<platform::NTLineStyle>> styles;
        for (const auto& element : drawn())
            if (const auto line = std::dynamic_pointer_cast<platform::NTLine>(element))
                styles.push_back(line->getStyle());
        return styles;
    }
};

using Styles = std::vector<std::shared_ptr<platform::NTLineStyle>>;

// The same route is drawn first as a first drawing and then as a later one. The camera stays put
// in the first, and only the completion's value differs between them.
TEST_F(PreRoutes, AnOutdoorLegAloneDrawsTwoLinesAndLeavesTheCameraToTheCaller) {
    Route route;
    route.outdoorRoute = std::make_shared<StraightOutdoorLeg>();
    // A position away from the leg, which runs from (0, 0) to (50, 0), so that any camera move
    // would show.
    map.view->setFocusPos({7, 7}, 0);
    draw(route, 2, 5, true);
    EXPECT_EQ(lineStyles(), (Styles{MapStyleProvider::outBackStyle(), MapStyleProvider::outStyle()}));
    EXPECT_EQ(map.view->getFocusPos(), NTMapPos(7, 7));
    draw(route, 2, 5, false);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(drawn().size(), 2u) << "the second drawing replaced the first";
}

// Building -1 marks a step outside. Its styles are the same in both drawings, while the step in
// building 5 changes from the main to the hidden styles once floor 3 is shown.
TEST_F(PreRoutes, StepsOnTheShownLevelStandOutAndStepsOutsideAnyBuildingStayGrey) {
    const auto route = routeOf({stepOn(5, 2, {{0, 0}, {10, 0}}), stepOn(-1, 0, {{10, 0}, {20, 0}})});
    draw(route, 2, 5, false);
    EXPECT_EQ(lineStyles(), (Styles{MapStyleProvider::mainBackStyle(), MapStyleProvider::mainStyle(),
                                    MapStyleProvider::completeBackStyle(), MapStyleProvider::completeStyle()}));
    draw(route, 3, 5, false);
    EXPECT_EQ(lineStyles(), (Styles{MapStyleProvider::hideBackMainStyle(), MapStyleProvider::hideMainStyle(),
                                    MapStyleProvider::completeBackStyle(), MapStyleProvider::completeStyle()}));
    // The completion is true when a later drawing finds no step on the shown floor: floor 2 gives
    // false, floor 3 gives true.
    EXPECT_EQ(completions, (std::vector<bool>{false, true})) << "level 3 is not on the route";
}

TEST_F(PreRoutes, ALaterDrawingZoomsInOnTheShownLevelOnlyWhenZoomedOut) {
    const auto route = routeOf({stepOn(5, 1, {{0, 0}, {10, 0}}), stepOn(5, 2, {{10, 5}, {20, 5}})});
    // From 17 the camera goes to 19 and to (10, 5), the first point of the step on level 2 and not
    // the route's start at (0, 0). At 18.5 both zoom and focus stay.
    for (const auto& [zoom, zoomAfter, focusAfter] :
         {std::tuple{17.0, 19.0, NTMapPos(10, 5)}, std::tuple{18.5, 18.5, NTMapPos(3, 3)}}) {
        map.view->setZoom(zoom, 0);
        map.view->setFocusPos({3, 3}, 0);
        draw(route, 2, 5, false);
        EXPECT_EQ(map.view->getZoom(), zoomAfter);
        EXPECT_EQ(map.view->getFocusPos(), focusAfter);
    }
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
}

TEST_F(PreRoutes, TheFirstDrawingFitsTheFirstStretchBetweenTheScreensBars) {
    draw(routeOf({stepOn(5, 2, {{0, 0}, {400, 300}})}), 2, 5, true);
    const double scale = platform::ui::Screen::main().scale();
    const auto size = platform::ui::Screen::main().bounds().size;
    // The centre of the box from (0, 0) to (400, 300).
    const auto middle = map.view->mapToScreen({200, 150});
    // The free area starts 20 points from the left and ends 40 before the right edge, so a width
    // of 390 would put its middle at (20 + 350) / 2 = 185. Vertically it runs from 240 to 225
    // above the bottom. Both are then scaled to pixels.
    EXPECT_NEAR(middle.getX(), (20 + size.width - 40) / 2 * scale, 1);
    EXPECT_NEAR(middle.getY(), (240 + size.height - 225) / 2 * scale, 1);
    EXPECT_EQ(completions, (std::vector<bool>{false}));
}

TEST_F(PreRoutes, TheUsersStartAndEveryStopThatIsAMapPointGetAMarker) {
    auto route = routeOf({stepOn(5, 2, {{4, 4}, {10, 0}})});
    route.isUserOrigin = true;
    auto plain = std::make_shared<PlainPointToVisit>();
    // The plain point is a place to visit but no MapPoint, so it has no style to offer and must be
    // passed over without a marker.
    route.pois = {plain, std::make_shared<Stop>(9)};
    draw(route, 2, 5, true);
    std::vector<std::shared_ptr<platform::NTMarker>> markers;
    for (const auto& element : drawn())
        if (const auto marker = std::dynamic_pointer_cast<platform::NTMarker>(element)) markers.push_back(marker);
    ASSERT_EQ(markers.size(), 2u) << "the start and the one stop that is a map point";
    // The start marker takes its place from the first point of the route's first step and is drawn
    // before the stops.
    EXPECT_EQ(markers[0]->getPos(), NTMapPos(4, 4));
    EXPECT_EQ(markers[0]->getStyle()->size, 50);
    EXPECT_TRUE(markers[0]->getStyle()->bitmap) << "the bundle's start pictogram";
    EXPECT_FALSE(markers[0]->getStyle()->hideIfOverlapped);
    for (const auto& marker : markers) EXPECT_EQ(marker->getStyle()->placementPriority, 2000);

    // Without the user as origin the start marker goes, and since each drawing replaces the last,
    // the count falls from four to three.
    route.isUserOrigin = false;
    draw(route, 2, 5, true);
    EXPECT_EQ(drawn().size(), 3u) << "two lines and the stop";
}

// The layer is added to the map in a later turn of the main queue, so two things are checked: its
// place in the order and what happens if it is taken away before that turn.
TEST_F(PreRoutes, TheLayerGoesUnderThePositionLayerFromTheMainQueueUnlessTakenAwayFirst) {
    map.blueDot.emplace(map.view, InLocation{});
    map.view->getLayers()->add(map.blueDot->vectorLayer);
    const auto route = routeOf({stepOn(5, 2, {{0, 0}, {10, 0}})});
    draw(route, 2, 5, true);
    // The list runs from bottom to top. The position layer was added first, so the route layer
    // must be inserted below it and not appended.
    EXPECT_EQ(map.view->getLayers()->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{map.preRouteLayer(), map.blueDot->vectorLayer}));
    EXPECT_EQ(map.positionLayerAsked, (std::vector<bool>{true}));

    // Taking the layer also makes the map forget it, so the next drawing has to create a new one.
    map.view->getLayers()->remove(map.takePreRouteLayer());
    // Filled by the completion, which runs on the route queue after the drawing but before the
    // main queue adds the layer. The main queue's block then finds no layer and must leave the map
    // as it is.
    std::shared_ptr<platform::NTVectorLayer> taken;
    // A reset between the drawing and the main queue's turn.
    map.drawPreRoute(route, 2, 5, true, [&](bool) { taken = map.takePreRouteLayer(); });
    executor.runUntilIdle();
    EXPECT_TRUE(taken) << "a new layer after the reset";
    EXPECT_EQ(map.view->getLayers()->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{map.blueDot->vectorLayer}));
}

}  // namespace
}  // namespace palvexa
