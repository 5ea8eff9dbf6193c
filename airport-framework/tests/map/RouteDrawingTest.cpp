// The followed route on the map: lines split at the matched point into walked and ahead, only the
// steps on the shown floor, bus and train steps from outside, the places' markers once, the label,
// the clearing after a recalculation, and pictures at the start, halfway and at the end.
#include <mutex>

#include <gtest/gtest.h>

#include "ViewControllers/Map/ProtocolsAndAux/DrawRoute.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/map/MapRenderer.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTLocalVectorDataSource.h"
#include "platform/testing/PicturesFolder.h"

namespace palvexa {
namespace {

using platform::NTMapPos;

// Stands in for the map controller: a map view, its drawing queue and the shown building and floor.
class RouteMap : public DrawRoute {
public:
    RouteMap() : view(std::make_shared<platform::NTMapView>(platform::ui::Rect{{0, 0}, {390, 600}})) {}

    std::shared_ptr<platform::NTMapView> mapView() const override { return view; }
    // Null unless a test sets it, which stands for a map without a position layer.
    std::shared_ptr<platform::NTLayer> drawBlueDotLayer() override { return blueDot; }
    platform::DispatchQueue drawRouteSerialQueue() const override { return queue; }
    // Building and floor are read together under the lock, because the drawing's queue may ask
    // while a test changes them.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> shownBuildingAndFloor() const override {
        std::lock_guard lock(mutex);
        return {building, floor};
    }
    std::shared_ptr<platform::NTMarkerStyle> placeSelectionStyle(const PointToVisit&, int priority) const override {
        platform::NTMarkerStyleBuilder builder;
        builder.setColor({200, 30, 30, 255});
        builder.setSize(12);
        builder.setPlacementPriority(priority);
        return builder.buildStyle();
    }
    void positionInRoute(const InLocation&, bool) override {}
    // Sets both values under one lock, so a drawing cannot see the new building with the old
    // floor.
    void show(std::optional<std::int64_t> b, std::optional<std::int64_t> f) {
        std::lock_guard lock(mutex);
        building = b;
        floor = f;
    }

    std::shared_ptr<platform::NTMapView> view;
    std::shared_ptr<platform::NTLayer> blueDot;
    platform::DispatchQueue queue = platform::DispatchQueue::serial("drawRouteQueue");

private:
    mutable std::mutex mutex;
    std::optional<std::int64_t> building = 1, floor = 0;
};

// Steps are laid out in projected units from this origin, which lets the tests speak of x = 50 in
// place of full map coordinates.
const NTMapPos kBase = platform::NTEPSG3857().fromWgs84({-3.6, 40.49});
NTMapPos at(double x, double y = 0) { return {kBase.getX() + x, kBase.getY() + y}; }

// Gives the step three points, so it has two segments: the step from 40 to 80 has its middle point
// at 60. The kind of step is set both on the step and on its geometry.
Step stepOf(int stretch, int index, double from, double to, int building, int level, int sp = 0) {
    Step step;
    step.stretchIndex = stretch;
    step.index = index;
    step.specialStep = {sp};
    step.geometry.buildingID = building;
    step.geometry.levelID = level;
    step.geometry.spStep = {sp};
    step.geometry.points = {at(from), at((from + to) / 2), at(to)};
    step.geometry.totalLong = to - from;
    step.distance = to - from;
    return step;
}

std::shared_ptr<const Route> routeOf(std::vector<std::vector<Step>> stretches) {
    auto route = std::make_shared<Route>();
    for (auto& steps : stretches) route->stretchs.push_back(Stretch{0, 0, std::move(steps), {}, {}});
    // Places at both ends of the sample route, whatever the steps are. They store longitude and
    // latitude, so the projected position is converted back first.
    for (const double x : {0.0, 400.0}) {
        auto place = std::make_shared<PlainPointToVisit>();
        const auto wgs84 = platform::NTEPSG3857().toWgs84(at(x));
        place->lonValue = wgs84.getX();
        place->latValue = wgs84.getY();
        route->pois.push_back(place);
    }
    return route;
}

// Two stretches on floor 0 of building 1, the first with a step on floor 1 and a bus leg outside.
std::shared_ptr<const Route> sampleRoute() {
    // Each step begins where the one before it ended, so a pair of x values is enough to name a
    // step in the expectations.
    return routeOf({{stepOf(0, 0, 0, 40, 1, 0), stepOf(0, 1, 40, 80, 1, 0), stepOf(0, 2, 80, 120, 1, 1),
                     stepOf(0, 3, 120, 200, -1, 0, SpecialStep::bus), stepOf(0, 4, 200, 210, -1, 0),
                     stepOf(0, 5, 210, 260, -1, 0)},
                    {stepOf(1, 0, 260, 300, 1, 0), stepOf(1, 1, 300, 400, 1, 0)}});
}

class RouteDrawing : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
    RouteMap map;

    // A drawn line reduced to its ends, measured from kBase, and its style.
    struct Line {
        double fromX, toX;
        std::shared_ptr<platform::NTLineStyle> style;
    };
    // Keeps the order of drawing, which the tests rely on when they pick a line by its index. A
    // route layer must exist.
    std::vector<Line> lines() const {
        std::vector<Line> found;
        const auto all = map.routeLayer()->getDataSource()->getAll();
        for (const auto& element : all.items())
            if (const auto line = std::dynamic_pointer_cast<platform::NTLine>(element)) {
                const auto& poses = line->getPoses().items();
                // A line without positions has no first or last point to read.
                if (poses.empty()) continue;
                found.push_back(
                    {poses.front().getX() - kBase.getX(), poses.back().getX() - kBase.getX(), line->getStyle()});
            }
        return found;
    }
    std::size_t markers() const {
        const auto all = map.routeLayer()->getDataSource()->getAll();
        return static_cast<std::size_t>(std::ranges::count_if(
            all.items(), [](const auto& e) { return std::dynamic_pointer_cast<platform::NTMarker>(e) != nullptr; }));
    }
    // drawRoute queues its work, so the executor has to run before the layer can be looked at.
    void draw(const std::shared_ptr<const Route>& route, const PointInRoute& point) {
        map.drawRoute(route, point);
        executor.runUntilIdle();
    }
};

// The point lies in step 1, so that step is cut in two, step 0 counts as walked, and step 2 does
// not appear because it is on floor 1.
TEST_F(RouteDrawing, TheStepOfThePointIsSplitAndOnlyItsStretchIsDrawn) {
    const auto route = sampleRoute();
    // The second value is the segment and the third the step: 50 lies between the points 40 and
    // 60, the first segment of step 1.
    draw(route, {at(50), 0, 1, 0, 1, 0});
    ASSERT_TRUE(map.routeLayer());
    EXPECT_EQ(markers(), 2u);
    using S = MapStyleProvider;
    const auto found = lines();
    struct Expected {
        double fromX, toX;
        std::shared_ptr<platform::NTLineStyle> style;
    };
    // Walked first, then the current step from its start to the point and on, then the steps ahead.
    const std::vector<Expected> expected = {{0, 40, S::completeBackStyle()},  {0, 40, S::completeStyle()},
                                            {40, 50, S::completeBackStyle()}, {40, 50, S::completeStyle()},
                                            {50, 80, S::mainBackStyle()},     {50, 80, S::mainStyle()}};
    // An assertion and not an expectation, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(found.size(), expected.size()) << "floor 1, the outdoor steps and the second stretch are not shown";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The large base coordinate is added and subtracted again, which can cost the last digits,
        // so the positions get a small tolerance.
        EXPECT_NEAR(found[i].fromX, expected[i].fromX, 1e-6) << i;
        EXPECT_NEAR(found[i].toX, expected[i].toX, 1e-6) << i;
        EXPECT_EQ(found[i].style, expected[i].style) << i;
    }
}

// Each case shows another building and floor for the same route and lists the steps that should
// appear. With the point at the very start, nothing has been walked yet.
TEST_F(RouteDrawing, WhatShowsDependsOnTheFloorAndOnBeingOutside) {
    const auto route = sampleRoute();
    struct Case {
        const char* name;
        std::optional<std::int64_t> building, floor;
        std::vector<std::pair<double, double>> steps;  // ahead of a point at the start
    };
    const std::vector<Case> cases = {
        {"floor 1 of any building", 7, 1, {{80, 120}}},
        {"outside: the bus alone", -1, 5, {{120, 200}}},
        {"outside on floor 0: indoor steps of that floor, the bus and the walk right after it",
         -1,
         0,
         {{0, 40}, {40, 80}, {120, 200}, {200, 210}}},
        {"the bus's own building and floor", 1, 0, {{0, 40}, {40, 80}}},
        {"nothing shown counts as 0", std::nullopt, std::nullopt, {{0, 40}, {40, 80}}},
    };
    for (const auto& c : cases) {
        map.show(c.building, c.floor);
        draw(route, {at(0), 0, 0, 0, 1, 0});
        std::vector<std::pair<double, double>> shown;
        // Each stretch of line is drawn twice, back and front, so only front styles are counted.
        // The length check drops the walked part, which runs from 0 to 0 here.
        for (const auto& line : lines())
            if (line.style == MapStyleProvider::mainStyle() || line.style == MapStyleProvider::outStyle() ||
                line.style == MapStyleProvider::completeStyle())
                if (line.toX - line.fromX > 1e-6) shown.emplace_back(line.fromX, line.toX);
        EXPECT_EQ(shown, c.steps) << c.name;
    }
    // A walking step outside right after a bus that lies on the shown building and floor.
    auto afterBus = std::make_shared<Route>(*route);
    afterBus->stretchs[0].steps[3].geometry.buildingID = 1;
    map.show(1, 0);
    draw(afterBus, {at(0), 0, 0, 0, 1, 0});
    // Two matches for the one step: its back line and its front line. Had the bus stayed outside,
    // this step would be hidden, as the case of building 1 and floor 0 shows.
    EXPECT_EQ(std::ranges::count_if(lines(), [](const Line& l) { return l.fromX == 200 && l.toX == 210; }), 2);
}

// Follows one layer through a new position, a point that does not fit the route, and a clearing.
TEST_F(RouteDrawing, ANewDrawingReplacesTheLinesAndKeepsTheMarkersOnce) {
    const auto route = sampleRoute();
    draw(route, {at(10), 0, 0, 0, 1, 0});
    const auto layer = map.routeLayer();
    draw(route, {at(70), 1, 1, 0, 1, 0});
    EXPECT_EQ(map.routeLayer(), layer);
    EXPECT_EQ(markers(), 2u);
    EXPECT_EQ(lines().size(), 6u);
    // Index 2 is the back line of the current step's walked part, which now runs from 40 to 70.
    // The first two lines belong to step 0.
    EXPECT_EQ(lines()[2].toX, 70) << "the walked part ends at the new point";

    // A point matched on another route is not drawn.
    draw(route, {at(10), 0, 9, 0, 1, 0});
    // The point names step 9, but stretch 0 has six steps, numbered 0 to 5. The drawing is left
    // alone, so the walked part still ends at 70 and not at 10.
    EXPECT_EQ(lines()[2].toX, 70);

    map.deleteRoutesAfterRecalculate();
    draw(route, {at(10), 0, 0, 0, 1, 0});
    ASSERT_TRUE(map.routeLayer());
    // The clearing makes the map forget its layer, so this drawing creates another. The markers
    // must be added again, and the count of one layer shows that the old one left the map.
    EXPECT_NE(map.routeLayer(), layer);
    EXPECT_EQ(markers(), 2u);
    EXPECT_EQ(map.view->getLayers()->count(), 1);
}

// The position layer is on the map before the route is drawn, so the route layer has to be
// inserted beneath it. Appended, it would cover the user's position.
TEST_F(RouteDrawing, TheRouteLayerStaysUnderThePositionLayer) {
    map.blueDot = std::make_shared<platform::NTVectorLayer>(
        std::make_shared<platform::NTLocalVectorDataSource>(map.view->getOptions()->getBaseProjection()));
    map.view->getLayers()->add(map.blueDot);
    draw(sampleRoute(), {at(10), 0, 0, 0, 1, 0});
    EXPECT_EQ(map.view->getLayers()->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{map.routeLayer(), map.blueDot}));
}

TEST_F(RouteDrawing, OneLabelAtATimeAndNoneWithoutARouteLayer) {
    // Before the first drawing there is no layer to hold a label, so adding does nothing and
    // removing must cope with there being none.
    map.addText("Puerta A1", -3.6, 40.49);
    map.removeText();
    EXPECT_FALSE(map.routePoiLabel()) << "nothing without a route layer";
    draw(sampleRoute(), {at(10), 0, 0, 0, 1, 0});
    map.addText("Puerta A1", -3.6, 40.49);
    // The second label replaces the first even though removeText was not called in between.
    map.addText("Puerta B2", -3.6, 40.49);
    const auto texts = [&] {
        std::vector<std::string> found;
        const auto all = map.routeLayer()->getDataSource()->getAll();
        for (const auto& element : all.items())
            if (const auto text = std::dynamic_pointer_cast<platform::NTText>(element))
                found.push_back(text->getText());
        return found;
    };
    EXPECT_EQ(texts(), std::vector<std::string>{"Puerta B2"});
    EXPECT_EQ(map.routePoiLabel()->getStyle()->placementPriority, 10);
    EXPECT_FALSE(map.routePoiLabel()->getStyle()->causesOverlap) << "the markers under the label stay";
    map.removeText();
    EXPECT_TRUE(texts().empty());
    // Clearing the route takes its layer away, so a label kept beyond this point would belong to a
    // layer no longer shown.
    map.deleteRoutesAfterRecalculate();
    executor.runUntilIdle();
    EXPECT_FALSE(map.routePoiLabel());
}

// The channels as whole numbers, so that a failed comparison can be read as a colour. Transparency
// is left out.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Compares real pixels, which also covers what the style checks cannot: that the lines are
// rendered at the expected place and that the front colour is what is seen.
TEST_F(RouteDrawing, PicturesAtTheStartHalfwayAndTheEndShowWalkedAndAheadColours) {
    const auto route = routeOf({{stepOf(0, 0, 0, 60, 1, 0), stepOf(0, 1, 60, 120, 1, 0)}});
    // The camera is set once and kept, since colourAt uses the view's current projection to find
    // the pixel in a picture rendered earlier.
    map.view->setFocusPos(at(60), 0);
    map.view->setZoom(19, 0);
    const auto folder = platform::testing::picturesFolder("route");
    const auto colourAt = [&](const platform::NTBitmap& bitmap, double x) {
        const auto screen = map.view->mapToScreen(at(x));
        // The pixel holds red, green and blue from high to low bits: 0xFF00ADD0 gives 0, 173, 208,
        // the colour of the part ahead.
        const auto argb = bitmap.image()->pixel(static_cast<int>(screen.getX()), static_cast<int>(screen.getY()));
        return Rgb{static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                   static_cast<int>(argb & 0xFF)};
    };
    const Rgb walked{168, 171, 173}, ahead{0, 173, 208};
    struct Case {
        const char* name;
        PointInRoute point;
        std::vector<std::pair<double, Rgb>> pixels;
    };
    // The two samples lie in different steps, 20 in the first and 100 in the second. At halfway
    // the point is at 60, the end of step 0, so the first sample is walked and the second still
    // ahead.
    const std::vector<Case> cases = {
        {"start", {at(0), 0, 0, 0, 1, 0}, {{20, ahead}, {100, ahead}}},
        {"halfway", {at(60), 1, 0, 0, 1, 0}, {{20, walked}, {100, ahead}}},
        {"end", {at(120), 1, 1, 0, 1, 0}, {{20, walked}, {100, walked}}},
    };
    for (const auto& c : cases) {
        draw(route, c.point);
        const auto bitmap = platform::MapRenderer::render(*map.view);
        // The picture is written before its pixels are checked, so it can be looked at when a
        // check fails.
        platform::MapRenderer::writePNG(*bitmap, (folder / (std::string(c.name) + ".png")).string());
        for (const auto& [x, colour] : c.pixels) EXPECT_EQ(colourAt(*bitmap, x), colour) << c.name << " at " << x;
    }
}

}  // namespace
}  // namespace palvexa
