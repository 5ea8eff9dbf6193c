// The map's marker placement, gathered through screen grids, against the plain computation that
// compares every marker with every cluster and every placed box, on a generated airport's markers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/map/LayerContent.h"
#include "platform/map/LayerContentGrids.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/testing/PlainMarkerPlacement.h"

namespace platform {
namespace {

// These tests run the grid-based marker placement and a plain all-pairs computation on the same
// layers and camera, and require equal results. The text built here serves both as failure message
// and as the way to compare clusters, which are different objects in the two results. The last
// test goes below the layers and asks the two grids directly, adding points and boxes one by one
// and checking each answer against a scan over those added before.
std::string describe(const ShownElement& shown) {
    std::string text;
    if (auto marker = std::dynamic_pointer_cast<NTMarker>(shown.element)) {
        text = marker->getMetaDataElement("name").getString() + " at " + std::to_string(marker->getPos().getX()) + "," +
               std::to_string(marker->getPos().getY());
    } else if (auto label = std::dynamic_pointer_cast<NTText>(shown.element)) {
        text = label->getText();
    }
    for (const auto& member : shown.members) text += " + " + member->getMetaDataElement("name").getString();
    return text;
}

void expectSamePlacement(const std::vector<PlacedLayer>& placed, const std::vector<PlacedLayer>& plain) {
    // Sizes are asserted before the loops because both lists are read with the same index. A
    // failed ASSERT leaves this function but not the test that called it.
    ASSERT_EQ(placed.size(), plain.size());
    for (std::size_t l = 0; l < placed.size(); ++l) {
        ASSERT_EQ(placed[l].elements.size(), plain[l].elements.size()) << "layer " << l;
        for (std::size_t i = 0; i < placed[l].elements.size(); ++i) {
            const ShownElement& ours = placed[l].elements[i];
            const ShownElement& theirs = plain[l].elements[i];
            // Clusters are built anew by each computation; members and markers are the same objects.
            if (ours.members.empty()) {
                EXPECT_EQ(ours.element, theirs.element) << describe(ours);
            }
            EXPECT_EQ(ours.members, theirs.members);
            // For clusters this compares the position, to the six decimals of std::to_string, and
            // the members' names in their order.
            ASSERT_EQ(describe(ours), describe(theirs));
        }
    }
}

TEST(MarkerPlacement, PlacesTheSameMarkersAsThePlainComputationAtEveryZoomAndTurn) {
    auto projection = std::make_shared<NTEPSG3857>();
    const NTMapPos centre(-398'000, 4'930'000);
    // The order of these layers matters below: clusters are counted in layer 0 and markers that
    // gave way in layer 1.
    const auto layers = generatedMarkerLayers(2000, centre, 1200, projection, 7);
    std::size_t hiddenSomewhere = 0, clusteredSomewhere = 0;
    // Each whole zoom step doubles the pixel distance between markers, so the range runs from
    // crowded to spread out; from 16.5 to 23 distances grow about 90 times.
    for (double zoom : {16.5, 18.0, 19.0, 20.0, 21.0, 22.0, 23.0}) {
        for (double rotation : {0.0, 33.0}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", rotation " + std::to_string(rotation));
            MapCamera camera{1170, 2532, 3, centre, zoom, rotation, {}};
            const auto placed = placedElements(layers, camera, *projection);
            const auto plain = plainPlacedElements(layers, camera, *projection);
            expectSamePlacement(placed, plain);
            // The comparison adds 1 for each element with at least two members, so single markers
            // are not counted as clusters.
            for (const auto& shown : placed[0].elements) clusteredSomewhere += shown.members.size() > 1;
            // The number that gave way is what plainShownElements lists for the layer less what
            // the placement kept.
            hiddenSomewhere +=
                plainShownElements(*std::dynamic_pointer_cast<NTVectorLayer>(layers[1]), camera, *projection).size() -
                placed[1].elements.size();
        }
    }
    // The set exercises both rules: some markers gather, some give way.
    EXPECT_GT(clusteredSomewhere, 0u);
    EXPECT_GT(hiddenSomewhere, 0u);
}

TEST(MarkerPlacement, ALabelThatCausesNoOverlapLeavesTheMarkerUnderItShown) {
    auto projection = std::make_shared<NTEPSG3857>();
    const NTMapPos at(-398'000, 4'930'000);
    const MapCamera camera{1170, 2532, 3, at, 19, 0, {}};
    for (const bool causes : {true, false}) {
        SCOPED_TRACE(causes ? "causing overlap" : "causing none");
        auto layer = std::make_shared<NTVectorLayer>(std::make_shared<NTLocalVectorDataSource>(projection));
        NTMarkerStyleBuilder marker;
        // Both elements stand on the same position and the label ranks higher, 10 against 1, so
        // the marker is the one to give way if the label causes overlap.
        marker.setPlacementPriority(1);
        NTTextStyleBuilder label;
        label.setPlacementPriority(10);
        // The label stays whatever lies under it, so the expected count depends on the marker
        // alone: one element if the label causes overlap, two if not.
        label.setHideIfOverlapped(false);
        label.setCausesOverlap(causes);
        layer->getDataSource()->add(std::make_shared<NTMarker>(at, marker.buildStyle()));
        layer->getDataSource()->add(std::make_shared<NTText>(at, label.buildStyle(), "Puerta A1"));
        const std::vector<std::shared_ptr<NTLayer>> layers{layer};
        const auto placed = placedElements(layers, camera, *projection);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].elements.size(), causes ? 1u : 2u);
        expectSamePlacement(placed, plainPlacedElements(layers, camera, *projection));
    }
}

TEST(MarkerPlacement, GridsAnswerAsAScanForPointsAndBoxesTheyCannotHold) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At this size 1e300 + 1 is the same double as 1e300, and a cell number computed from it fits
    // no integer type. NaN compares false with everything, so such a point has no cell either.
    const std::vector<NTScreenPos> points{{0, 0},   {10, 0},   {1e300, 5}, {1e300 + 1, 5}, {nan, 0},
                                          {inf, 0}, {-inf, 3}, {39.9, 0},  {-39.95, 0},    {2e9, 2e9}};
    // Beside the ordinary reach of 40, these values give no usable cell size: zero, negative,
    // infinite and NaN.
    for (double reach : {40.0, 0.0, -1.0, inf, nan}) {
        SCOPED_TRACE(reach);
        ClusterGrid grid(reach);
        std::vector<NTScreenPos> firsts;
        for (const NTScreenPos& point : points) {
            std::size_t expected = ClusterGrid::none;
            // The scan stops at the first match, so the grid must answer with the earliest added
            // point in reach, not the nearest one.
            for (std::size_t i = 0; i < firsts.size() && expected == ClusterGrid::none; ++i)
                if (ClusterGrid::withinReach(firsts[i], point, reach)) expected = i;
            ASSERT_EQ(grid.joined(point), expected) << point.getX() << "," << point.getY();
            // A point that joined an earlier one is not added. The grid and the list grow
            // together, which keeps the grid's indexes equal to positions in firsts.
            if (expected == ClusterGrid::none) {
                grid.add(point);
                firsts.push_back(point);
            }
        }
    }
    // The set mixes ordinary boxes with huge centres and infinite, negative or NaN values. The box
    // with 1e6 would span about 1e15 cells at a cell size of 1e-9, far too many to enter one by
    // one.
    const std::vector<ScreenBox> boxes{{0, 0, 20, 20},      {15, 0, 12, 4},   {1e12, 0, 10, 10}, {0, 0, inf, 1},
                                       {500, 500, -8, 8},   {nan, 0, 10, 10}, {0, 40, 1e6, 2},   {503, 500, 1, 1},
                                       {1e12 + 4, 0, 1, 1}, {-30, 40, 2, 2}};
    for (double cell : {20.0, 0.0, 1e-9, nan}) {
        SCOPED_TRACE(cell);
        PlacedBoxGrid grid(cell);
        std::vector<ScreenBox> placed;
        for (const ScreenBox& box : boxes) {
            bool expected = false;
            for (const ScreenBox& other : placed) expected = expected || PlacedBoxGrid::overlap(other, box);
            ASSERT_EQ(grid.overlapsAny(box), expected) << box.centreX << "," << box.centreY;
            // Unlike the points above, a box is added even when it overlaps, so each later box is
            // checked against all earlier ones.
            grid.add(box);
            placed.push_back(box);
        }
    }
}

}  // namespace
}  // namespace platform
