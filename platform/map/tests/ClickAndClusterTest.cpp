// Clicks reach the topmost element's listener on the kit's queue; clustered layers gather close
// markers through their builder.
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/ManualExecutor.h"
#include "platform/map/LayerContent.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorLayer.h"
#include "platform/map/tests/ClickRecorder.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform {
namespace {

// Records the clicks that reach the map itself, which lets tests tell them from clicks an
// element's listener handled.
class MapClicks : public NTMapEventListener {
public:
    void onMapClicked(const std::shared_ptr<NTMapClickInfo>& info) override {
        positions.push_back(info->getClickPos());
    }
    std::vector<NTMapPos> positions;
};

// Writes the size of each cluster into the "name" of the marker it builds, so a test can read from
// the result how many elements were gathered.
class CountingBuilder : public NTClusterElementBuilder {
public:
    explicit CountingBuilder(const NTMapView& view) : view_(view) {}
    std::shared_ptr<NTVectorElement> buildClusterElement(const NTMapPos& pos,
                                                         const NTVectorElementVector& elements) override {
        // Overwritten by each call, so it tells about the latest cluster built.
        onKitQueue = view_.kitQueue().isCurrent();
        NTMarkerStyleBuilder style;
        style.setSize(30);
        auto marker = std::make_shared<NTMarker>(pos, style.buildStyle());
        marker->setMetaDataElement("name", NTVariant("cluster of " + std::to_string(elements.size())));
        return marker;
    }
    bool onKitQueue = false;

private:
    const NTMapView& view_;
};

// Elements are told apart by their "name" metadata, which ClickRecorder writes down. At size 20 a
// marker reaches about 10 units to either side of its position.
std::shared_ptr<NTMarker> marker(const NTMapPos& pos, const std::string& name, bool hidesWhenOverlapped = true) {
    NTMarkerStyleBuilder style;
    style.setSize(20);
    style.setHideIfOverlapped(hidesWhenOverlapped);
    auto made = std::make_shared<NTMarker>(pos, style.buildStyle());
    made->setMetaDataElement("name", NTVariant(name));
    return made;
}

// A 400 x 400 view at screen scale 1, so view points and screen pixels are the same number. Queued
// listener calls wait until a test runs the executor.
struct ClickFixture : ::testing::Test {
    ManualExecutor executor;
    ui::ScreenScale screen{1};
    NTMapView view{{0, 0, 400, 400}};
    std::shared_ptr<NTLocalVectorDataSource> source =
        std::make_shared<NTLocalVectorDataSource>(view.getOptions()->getBaseProjection());
    ClickFixture() { view.setZoom(18, 0); }
    // Uses the camera of the moment. Markers placed at zoom 18 keep their map position when a test
    // zooms later, but the same x and y would then give another one.
    NTMapPos at(double x, double y) { return view.screenToMap({x, y}); }
};

TEST_F(ClickFixture, TopmostElementGetsTheClickOnTheKitQueue) {
    auto lower = std::make_shared<NTVectorLayer>(source);
    auto upperSource = std::make_shared<NTLocalVectorDataSource>(view.getOptions()->getBaseProjection());
    auto upper = std::make_shared<NTVectorLayer>(upperSource);
    source->add(marker(at(100, 100), "below"));
    source->add(marker(at(300, 300), "alone"));
    // Spans about 94 to 114 across and the marker below it 90 to 110, so the click at x = 102 hits
    // both and the layer order has to decide.
    upperSource->add(marker(at(104, 100), "above"));
    auto lowerListener = std::make_shared<ClickRecorder>(view, true);
    auto upperListener = std::make_shared<ClickRecorder>(view, true);
    lower->setVectorElementEventListener(lowerListener);
    upper->setVectorElementEventListener(upperListener);
    view.getLayers()->add(lower);
    view.getLayers()->add(upper);
    auto mapListener = std::make_shared<MapClicks>();
    view.setMapEventListener(mapListener);

    view.click({102, 101});
    EXPECT_TRUE(upperListener->names.empty());  // not before the kit's queue runs
    executor.runUntilIdle();
    EXPECT_EQ(upperListener->names, std::vector<std::string>{"above"});
    EXPECT_TRUE(upperListener->onKitQueue);
    // The upper listener answered true, which ends the click's way before it gets to the lower
    // layer.
    EXPECT_TRUE(lowerListener->names.empty());

    view.click({300, 305});
    view.click({200, 200});  // nothing there
    executor.runUntilIdle();
    EXPECT_EQ(lowerListener->names, std::vector<std::string>{"alone"});
    // Of the three clicks only the one on empty ground arrives here; the two that were handled by
    // a listener don't.
    ASSERT_EQ(mapListener->positions.size(), 1u);
    EXPECT_NEAR(mapListener->positions[0].getX(), at(200, 200).getX(), 1e-6);
}

// The listener answers false, so each click goes on to the next element under it and at last to
// the map.
TEST_F(ClickFixture, UnhandledClicksFallThroughAndHiddenLayersTakeNone) {
    auto layer = std::make_shared<NTVectorLayer>(source);
    auto listener = std::make_shared<ClickRecorder>(view, false);
    layer->setVectorElementEventListener(listener);
    view.getLayers()->add(layer);
    auto mapListener = std::make_shared<MapClicks>();
    view.setMapEventListener(mapListener);
    // Both markers stay shown although they overlap. With hiding on, one would give way to the
    // other and take no click.
    source->add(marker(at(100, 100), "first", false));
    source->add(marker(at(102, 100), "second", false));
    NTLineStyleBuilder lineStyle;
    lineStyle.setWidth(6);
    auto line = std::make_shared<NTLine>(NTMapPosVector{at(50, 150), at(350, 150)}, lineStyle.buildStyle());
    line->setMetaDataElement("name", NTVariant("line"));
    source->add(line);

    view.click({101, 100});
    // The line is 6 wide around y = 150, so 153 is right at its edge.
    view.click({200, 153});
    executor.runUntilIdle();
    // The marker added later lies on top and is asked first.
    EXPECT_EQ(listener->names, (std::vector<std::string>{"second", "first", "line"}));
    EXPECT_EQ(mapListener->positions.size(), 2u);

    // The view is at zoom 18, just beyond this range, so the next click must leave the three
    // recorded names as they are.
    layer->setVisibleZoomRange({0, 17});
    view.click({101, 100});
    executor.runUntilIdle();
    EXPECT_EQ(listener->names.size(), 3u);
}

TEST_F(ClickFixture, ClustersGatherCloseMarkersAndSplitWhenZoomedIn) {
    auto builder = std::make_shared<CountingBuilder>(view);
    auto layer = std::make_shared<NTClusteredVectorLayer>(source, builder);
    // The first three markers stand at x = 100, 110 and 120, well within 50 of each other; the
    // fourth is some 280 away.
    layer->setMinimumClusterDistance(50);
    layer->setAnimatedClusters(false);
    view.getLayers()->add(layer);
    for (int i = 0; i < 3; ++i) source->add(marker(at(100 + 10 * i, 100), "poi " + std::to_string(i)));
    source->add(marker(at(300, 300), "far"));

    std::vector<ShownElement> shown;
    // shownElements calls the builder on the thread it runs on, so it is run on the kit's queue
    // for the check of onKitQueue below.
    view.kitQueue().sync(
        [&] { shown = shownElements(*layer, view.camera(), *view.getOptions()->getBaseProjection()); });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].element->getMetaDataElement("name").getString(), "cluster of 3");
    EXPECT_EQ(shown[0].members.size(), 3u);
    EXPECT_TRUE(builder->onKitQueue);
    auto centre = std::dynamic_pointer_cast<NTMarker>(shown[0].element)->getPos();
    // The cluster stands at the mean of its members: (100 + 110 + 120) / 3 = 110.
    EXPECT_NEAR(centre.getX(), at(110, 100).getX(), 1e-6);
    EXPECT_EQ(shown[1].element->getMetaDataElement("name").getString(), "far");

    view.setZoom(21, 0);  // eight times further apart on screen
    // Three zooms are a factor of 2 * 2 * 2 = 8, so neighbours 10 apart are now 80 apart, more
    // than the 50 that gathers them, and all four show singly.
    EXPECT_EQ(shownElements(*layer, view.camera(), *view.getOptions()->getBaseProjection()).size(), 4u);

    auto listener = std::make_shared<ClickRecorder>(view, true);
    layer->setVectorElementEventListener(listener);
    view.setZoom(18, 0);
    // The marker "poi 1" stands here too, but the listener must get the cluster's marker in its
    // place.
    view.click({110, 100});
    executor.runUntilIdle();
    EXPECT_EQ(listener->names, std::vector<std::string>{"cluster of 3"});
}

TEST_F(ClickFixture, MarkersOfLowerPriorityGiveWayWhereTheyOverlap) {
    auto layer = std::make_shared<NTVectorLayer>(source);
    auto listener = std::make_shared<ClickRecorder>(view, true);
    layer->setVectorElementEventListener(listener);
    view.getLayers()->add(layer);
    auto important = marker(at(100, 100), "gate");
    NTMarkerStyleBuilder high;
    high.setSize(20);
    high.setPlacementPriority(5);
    // The new style replaces the one from marker(), so the size is set again; the name is kept
    // with the element and stays.
    important->setStyle(high.buildStyle());
    source->add(important);
    source->add(marker(at(110, 100), "shop"));  // drawn later, but of lower priority
    NTMarkerStyleBuilder stays;
    stays.setSize(20);
    // This marker overlaps the gate yet has to be placed, since it doesn't take part in hiding.
    stays.setHideIfOverlapped(false);
    auto always = std::make_shared<NTMarker>(at(95, 95), stays.buildStyle());
    always->setMetaDataElement("name", NTVariant("user"));
    source->add(always);

    auto placed = placedElements(view.getLayers()->getAll(), view.camera(), *view.getOptions()->getBaseProjection());
    ASSERT_EQ(placed.size(), 1u);
    std::vector<std::string> names;
    for (const auto& shown : placed[0].elements) names.push_back(shown.element->getMetaDataElement("name").getString());
    // The shop spans 100 to 120 and meets the gate's 90 to 110, so with the lower priority it is
    // left out.
    EXPECT_EQ(names, (std::vector<std::string>{"gate", "user"}));

    view.click({115, 100});  // only the hidden shop is there
    view.click({108, 100});  // the shop would be on top here
    executor.runUntilIdle();
    // One name for two clicks: at 115 there is nothing shown to hit, and at 108 the gate is hit
    // because the hidden shop no longer covers it.
    EXPECT_EQ(listener->names, (std::vector<std::string>{"gate"}));
}

TEST(LocalVectorDataSource, AddsEachElementOnceAndTakesRemovedOnesBack) {
    NTLocalVectorDataSource source(std::make_shared<NTEPSG3857>());
    auto a = marker({0, 0}, "a"), b = marker({1, 1}, "b");
    // The second a in the same call is ignored, leaving two elements.
    source.addAll(NTVectorElementVector{a, b, a});
    EXPECT_EQ(source.getAll().size(), 2u);
    EXPECT_TRUE(source.remove(a));
    EXPECT_FALSE(source.remove(a));
    source.add(a);
    // An element that comes back goes to the end, not to its former place.
    EXPECT_EQ(source.getAll().items().back(), a);
    // One element that isn't in the source is enough for the answer false.
    EXPECT_FALSE(source.removeAll(NTVectorElementVector{a, marker({2, 2}, "stranger")}));
    source.clear();
    EXPECT_TRUE(source.getAll().empty());
}

TEST(LocalVectorDataSource, TakesChangesFromSeveralThreadsWhileRead) {
    NTLocalVectorDataSource source(std::make_shared<NTEPSG3857>());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&source, t] {
            for (int i = 0; i < 200; ++i) {
                auto kept = marker({double(t), double(i)}, "kept"), dropped = marker({0, 0}, "dropped");
                // Each thread leaves 200 kept markers and has at most one dropped marker in the
                // source at a time.
                source.add(kept);
                source.add(dropped);
                source.remove(dropped);
            }
        });
    size_t largest = 0;
    // Reads run alongside the writers; what they check is that a read meets no half-made change.
    for (int read = 0; read < 200; ++read) largest = std::max(largest, source.getAll().size());
    for (auto& writer : writers) writer.join();
    // The upper limit is 4 * 200 kept markers plus one passing marker for each of the 4 threads.
    EXPECT_LE(largest, 804u);
    // Exact only after the joins, when every dropped marker has been taken out again.
    ASSERT_EQ(source.getAll().size(), 800u);
    for (const auto& element : source.getAll()) EXPECT_EQ(element->getMetaDataElement("name").getString(), "kept");
}

}  // namespace
}  // namespace platform
