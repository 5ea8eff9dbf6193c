// Camera maths of the map view, its options, its layer list and a layer's data source.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorLayer.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform {
namespace {

// These tests check how the map view turns map positions into screen positions and back under
// zoom, rotation, focus offset and screen scale, and how it fits bounds into part of the screen.
// The layer list and the local data source are then tested for order, duplicates and indexes out
// of range. Camera tests set a ScreenScale before they build the view and compare in screen
// pixels. kH is half the projected world's width, so the world spans -kH to kH on both axes.
constexpr double kH = NTEPSG3857::kHalfWorld;

TEST(MapCamera, ZoomZeroShowsTheWholeWorldOnOneTile) {
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 256, 256});
    view.setZoom(0, 0);
    view.setFocusPos({0, 0}, 0);
    // Screen y grows downwards and map y upwards, so the top left pixel is the west end and the
    // north end: -kH and +kH.
    auto corner = view.screenToMap({0, 0});
    EXPECT_NEAR(corner.getX(), -kH, 1e-6);
    EXPECT_NEAR(corner.getY(), kH, 1e-6);
    auto east = view.mapToScreen({kH, 0});
    EXPECT_NEAR(east.getX(), 256, 1e-9);
    EXPECT_NEAR(east.getY(), 128, 1e-9);
}

TEST(MapCamera, ScreenToMapToScreenComesBackForEveryTurnOffsetAndScale) {
    struct Case {
        double zoom, rotation, scale, offsetX, offsetY;
    };
    for (Case c :
         {Case{17.3, 0, 1, 0, 0}, Case{18, 37, 2, 0, 0}, Case{5.5, -120, 3, 40, -25}, Case{20, 180, 1, 0, 90}}) {
        ui::ScreenScale screen(c.scale);
        // Dividing by the scale keeps the screen at 640 x 480 pixels in each case: at scale 2 the
        // view measures 320 x 240 units. The expected centre is therefore 320, 240 throughout.
        NTMapView view({0, 0, 640 / c.scale, 480 / c.scale});
        view.getOptions()->setFocusPointOffset({c.offsetX, c.offsetY});
        view.setFocusPos(NTEPSG3857().fromWgs84({-3.57, 40.49}), 0);
        view.setZoom(c.zoom, 0);
        view.setRotation(c.rotation, 0);
        for (NTScreenPos p : {NTScreenPos{0, 0}, NTScreenPos{639, 479}, NTScreenPos{123.5, 400.25}}) {
            NTScreenPos back = view.mapToScreen(view.screenToMap(p));
            EXPECT_NEAR(back.getX(), p.getX(), 1e-6);
            EXPECT_NEAR(back.getY(), p.getY(), 1e-6);
        }
        NTScreenPos focus = view.mapToScreen(view.getFocusPos());
        // The offset moves the view's centre away from the focus: a negative y shows the focus low.
        EXPECT_NEAR(focus.getX(), 320 - c.offsetX, 1e-6);
        EXPECT_NEAR(focus.getY(), 240 - c.offsetY, 1e-6);
    }
}

TEST(MapCamera, RotationTurnsTheMapCounterClockwise) {
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 200, 200});
    view.setZoom(10, 0);
    view.setRotation(90, 0);
    // This is the map length of 100 pixels, half the view, so the turned point lands exactly on
    // the left edge.
    double metres = 100 / view.camera().pixelsPerMetre();
    NTScreenPos north = view.mapToScreen({0, metres});
    EXPECT_NEAR(north.getX(), 0, 1e-6);  // north now points left
    EXPECT_NEAR(north.getY(), 100, 1e-6);
    // Angles are brought back by whole turns: 540 - 360 = 180.
    view.setRotation(540, 0);
    EXPECT_EQ(view.getRotation(), 180);
}

TEST(MapCamera, FitsBoundsIntoScreenBounds) {
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 512, 512});
    // A quarter of the world's width fits 512 px at zoom 3 (256 * 8 / 4 = 512).
    NTMapBounds quarter({0, 0}, {kH / 2, kH / 4});
    view.moveToFitBounds(quarter, NTScreenBounds({0, 0}, {512, 512}), false, 0.5);
    EXPECT_NEAR(view.getZoom(), 3, 1e-9);
    NTScreenPos min = view.mapToScreen(quarter.getMin()), max = view.mapToScreen(quarter.getMax());
    EXPECT_NEAR(min.getX(), 0, 1e-6);
    EXPECT_NEAR(max.getX(), 512, 1e-6);
    // The box is half as tall as it is wide, so the width sets the zoom and its 256 pixels of
    // height are centred.
    EXPECT_NEAR((min.getY() + max.getY()) / 2, 256, 1e-6);

    // Into the lower half only, rounded down to a whole zoom: centred there, inside it.
    NTScreenBounds lower({0, 256}, {512, 500});
    // The area is 244 pixels high and the box needs 256 at zoom 3, so the exact fit is about 2.93,
    // which rounds down to 2. The middle of the area is (256 + 500) / 2 = 378.
    view.moveToFitBounds(quarter, lower, true, 0);
    EXPECT_EQ(view.getZoom(), 2);
    NTScreenPos centre = view.mapToScreen(quarter.getCenter());
    EXPECT_NEAR(centre.getX(), 256, 1e-6);
    EXPECT_NEAR(centre.getY(), 378, 1e-6);

    // The zoom range caps a fit around one point.
    view.getOptions()->setZoomRange({2, 19});
    // Bounds without size fit at any zoom, so the upper end of the range decides.
    view.moveToFitBounds(NTMapBounds({10, 10}, {10, 10}), lower, true, 0);
    EXPECT_EQ(view.getZoom(), 19);
    view.setZoom(1, 0);
    EXPECT_EQ(view.getZoom(), 2);
    view.moveToFitBounds(NTMapBounds(), lower, true, 0);  // empty: nothing changes
    EXPECT_EQ(view.getZoom(), 2);
}

TEST(MapLayers, KeepOrderAndAnswerNothingOutsideTheList) {
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 100, 100});
    auto source = std::make_shared<NTLocalVectorDataSource>(view.getOptions()->getBaseProjection());
    auto a = std::make_shared<NTVectorLayer>(source), b = std::make_shared<NTVectorLayer>(source),
         c = std::make_shared<NTVectorLayer>(source);
    auto& layers = *view.getLayers();
    layers.add(a);
    layers.add(b);
    layers.insert(0, c);
    EXPECT_EQ(layers.count(), 3);
    EXPECT_EQ(layers.get(0), c);
    EXPECT_FALSE(layers.get(3));
    // The list was c, a, b; replacing index 2 makes it c, a, c, so one layer may stand in it
    // twice.
    EXPECT_TRUE(layers.set(2, c));
    EXPECT_FALSE(layers.set(3, a));
    EXPECT_TRUE(layers.remove(a));
    EXPECT_FALSE(layers.remove(a));
    EXPECT_EQ(layers.count(), 2);

    a->setVisibleZoomRange({14, 18});
    EXPECT_TRUE(a->isShownAtZoom(14));
    // The upper end of the range is excluded: 14 up to but not including 18.
    EXPECT_FALSE(a->isShownAtZoom(18));
    a->setVisible(false);
    EXPECT_FALSE(a->isShownAtZoom(15));
}

TEST(LocalVectorDataSource, BatchesKeepOrderHoldEachElementOnceAndTellWhetherAllWereHeld) {
    NTLocalVectorDataSource source(nullptr);
    const auto element = [](double x) {
        return std::make_shared<NTMarker>(NTMapPos(x, 0), std::make_shared<NTMarkerStyle>());
    };
    const auto a = element(1), b = element(2), c = element(3), d = element(4);
    source.add(b);
    // The source already holds b, which keeps its first place; the null and the second a are
    // skipped, leaving b, a, c, d.
    source.addAll(NTVectorElementVector{a, b, c, nullptr, a, d});
    EXPECT_EQ(source.getAll().items(), (std::vector<std::shared_ptr<NTVectorElement>>{b, a, c, d}));

    EXPECT_TRUE(source.removeAll(NTVectorElementVector{c, b}));
    EXPECT_EQ(source.getAll().items(), (std::vector<std::shared_ptr<NTVectorElement>>{a, d}));
    // A false answer does not undo the batch: a is removed all the same, and d in the next call,
    // which is why the source ends up empty.
    EXPECT_FALSE(source.removeAll(NTVectorElementVector{a, c})) << "c was no longer held";
    EXPECT_FALSE(source.removeAll(NTVectorElementVector{d, d})) << "the second d was not held";
    EXPECT_TRUE(source.getAll().empty());
    EXPECT_FALSE(source.removeAll(NTVectorElementVector{nullptr}));
}

}  // namespace
}  // namespace platform
