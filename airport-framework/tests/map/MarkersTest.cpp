// The level's markers on their own: cluster and tap handling, the stored points' styles, the
// drawing of one level of a stored airport among others, and selecting a drawn point.
#include <limits>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "FixtureAirports.h"
#include "Model/DataManager.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "TestMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/ClusterBuilder.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerStyles.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::KeyPath;
using platform::NTMapPos;
using testing::TestMap;

// The id doubles as the x coordinate, so two markers made here with different ids differ in
// position as well as in tag. tagMarker writes the type and id that the cluster test later reads
// back as metadata.
std::shared_ptr<platform::NTMarker> markerWith(int priority, std::int64_t id) {
    platform::NTMarkerStyleBuilder builder;
    builder.setPlacementPriority(priority);
    auto marker = std::make_shared<platform::NTMarker>(NTMapPos(id, 0), builder.buildStyle());
    tagMarker(*marker, kPoiType, id);
    return marker;
}

// The low-priority member comes first in the input and two members tie at 30, so the test
// separates three rules: taking the first member would give id 1, taking the last of the highest
// would give id 3, and the expected answer is id 2.
TEST(MarkerClusters, AClusterShowsTheFirstOfItsHighestPriorityMembersAndActsAsIt) {
    const auto low = markerWith(10, 1), first = markerWith(30, 2), second = markerWith(30, 3);
    ClusterBuilder builder;
    const auto cluster = std::dynamic_pointer_cast<platform::NTMarker>(
        builder.buildClusterElement(NTMapPos(5, 6), platform::NTVectorElementVector{low, first, second}));
    // The builder's result is cast down from a general vector element, so a null here means either
    // no element or one of another kind. The assertion stops the test before the pointer is used.
    ASSERT_TRUE(cluster);
    // The position comes from the argument, not from a member: the chosen member sits at (2, 0),
    // while the cluster must sit at (5, 6).
    EXPECT_EQ(cluster->getPos(), NTMapPos(5, 6));
    EXPECT_EQ(cluster->getStyle(), first->getStyle());
    // Id and type are carried over from the chosen member, so code that reads a tapped marker's
    // metadata finds POI 2 when the cluster is tapped.
    EXPECT_EQ(cluster->getMetaDataElement(kMarkerIdKey).getLong(), 2);
    EXPECT_EQ(cluster->getMetaDataElement(kMarkerTypeKey).getString(), kPoiType);
}

// Puts both callbacks into one list, so a test can compare the calls, their order and their
// arguments at once, and an unexpected extra call shows up as an extra entry.
class RecordingDelegate : public VectorObjectClickDelegate {
public:
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin) override {
        taps.push_back({"poi", id, marker, origin});
    }
    void plcClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker) override {
        // This callback has no origin, so an empty string is recorded to keep both kinds in the
        // same Tap shape.
        taps.push_back({"plc", id, marker, ""});
    }
    struct Tap {
        std::string kind;
        std::int64_t id;
        std::shared_ptr<platform::NTMarker> marker;
        std::string origin;
        // The defaulted comparison compares the marker as a shared pointer, so two taps are equal
        // only if they carry the very same marker object, not a similar one.
        bool operator==(const Tap&) const = default;
    };
    std::vector<Tap> taps;
};

// Being handled and reaching the delegate are separate results: a marker with a type counts as
// handled even when no delegate call follows from it.
TEST(MarkerTaps, EachKindReachesItsDelegateCallAndAnyKindIsHandled) {
    const auto delegate = std::make_shared<RecordingDelegate>();
    VectorObjectClickListener listener;
    // Wraps the element in click info as the map would deliver it. The element may be null, which
    // is a different case from the null click info checked further down.
    const auto click = [&](std::shared_ptr<platform::NTVectorElement> element) {
        return listener.onVectorElementClicked(std::make_shared<platform::NTVectorElementClickInfo>(
            NTMapPos(), platform::NTScreenPos(), element, nullptr));
    };
    // Leaves out a tag when its argument is empty, so markers with incomplete metadata can be
    // made: a type without an id, or an id without a type.
    const auto marker = [](std::optional<std::string> type, std::optional<long long> id) {
        auto made = std::make_shared<platform::NTMarker>(NTMapPos(), std::make_shared<platform::NTMarkerStyle>());
        if (type) made->setMetaDataElement(kMarkerTypeKey, *type);
        if (id) made->setMetaDataElement(kMarkerIdKey, *id);
        return made;
    };
    const auto poi = marker("Poi", 10005), plc = marker("Plc", 12);
    // The marker is fully tagged, so the false result comes from the absent delegate alone. This
    // check has to run before setDelegate.
    EXPECT_FALSE(click(poi)) << "no delegate";

    listener.setDelegate(delegate);
    struct Case {
        std::shared_ptr<platform::NTMarker> element;
        bool handled;
    };
    // The type tag decides the result. "Gate" is no known kind and the second "Poi" has no id, yet
    // both are handled. A marker without a type and a null element are not.
    for (const auto& [element, handled] :
         {Case{poi, true}, Case{plc, true}, Case{marker("Gate", 4), true}, Case{marker("Poi", std::nullopt), true},
          Case{marker(std::nullopt, 4), false}, Case{nullptr, false}}) {
        EXPECT_EQ(click(element), handled);
    }
    EXPECT_FALSE(listener.onVectorElementClicked(nullptr));
    // Six clicks were made with the delegate set, but two calls are expected: the handled "Gate"
    // and the "Poi" without an id must leave no trace here. The POI call also carries the origin
    // "map".
    EXPECT_EQ(delegate->taps, (std::vector<RecordingDelegate::Tap>{{"poi", 10005, poi, "map"}, {"plc", 12, plc, ""}}));
}

// Holds a store for tests that build single entities by hand and read their map points, without a
// whole airport around them.
class StoredPoints : public ::testing::Test {
protected:
    testing::StoredAirportsStore store;

    // Gives each entity priority 7, which is why the style lookups in these tests ask for 7. A
    // test that needs another priority overwrites it after the call.
    template <typename Entity>
    std::shared_ptr<Entity> make() {
        auto made = store.view->insertNewObject<Entity>();
        made->priority = 7;
        return made;
    }
};

TEST_F(StoredPoints, PoisTakeTheirSubcategoryIconOrTheGenericOneAndShareOneStylePerImageAndPriority) {
    const auto cafe = make<_Poi>();
    cafe->subcategori_0 = 8;  // "pp_01"
    const auto other = make<_Poi>();
    // No icon belongs to this number, so the point has to fall back to the generic picture, pp_65.
    other->subcategori_0 = 9999;
    const PoiInMap cafePoint(*cafe), otherPoint(*other);
    EXPECT_EQ(cafePoint.icon(), "pp_01-mk");
    EXPECT_EQ(otherPoint.icon(), "pp_65-mk");

    // The comparisons below are between pointers. Two points built from the same entity, a direct
    // read of the entity and a lookup by image, look and priority must all return one shared
    // object.
    const auto normal = cafePoint.poiStyle();
    EXPECT_EQ(normal, PoiInMap(*cafe).poiStyle()) << "built once";
    EXPECT_EQ(normal, PoiInMap::poiStyleOf(*cafe)) << "the same, read straight from the store";
    EXPECT_EQ(normal, MarkerStyles::style("pp_01-mk", MarkerLook::poi, 7));
    ASSERT_TRUE(normal->bitmap);
    EXPECT_EQ(normal->bitmap->getWidth(), 60);
    EXPECT_EQ(normal->placementPriority, 7);
    EXPECT_EQ(normal->clickSize, 50);
    EXPECT_TRUE(normal->hideIfOverlapped);
    // The base size of 30 is scaled by the metrics of a text style, so the expected value is
    // computed the same way and holds for whatever text size is in force.
    EXPECT_FLOAT_EQ(normal->size, platform::ui::FontMetrics(platform::ui::TextStyle::title2).scaledValue(30));

    // The selected look takes the priority it is given, 500, in place of the stored 7. It also
    // uses its own image with the suffix -selmk and may overlap other markers.
    const auto selected = cafePoint.poiSelectionStyle(500);
    EXPECT_EQ(selected, MarkerStyles::style("pp_01-selmk", MarkerLook::selected, 500));
    ASSERT_TRUE(selected->bitmap);
    EXPECT_EQ(selected->bitmap->getWidth(), 100);
    EXPECT_EQ(selected->placementPriority, 500);
    EXPECT_FALSE(selected->hideIfOverlapped);
    EXPECT_FLOAT_EQ(selected->size, platform::ui::FontMetrics(platform::ui::TextStyle::title1).scaledValue(50));
}

// Checks the on-screen test first with the camera placed by hand, then lets fitToLevelBound place
// it and measures where the middle of the box ends up.
TEST_F(StoredPoints, ALevelIsOnScreenWhenItsBoxMeetsTheViewAndFittingFramesItFromTheMainQueue) {
    TestMap map;
    const auto level = store.view->insertNewObject<_Level>();
    // The entity keeps its box as two stored coordinates, lower left and upper right, so each
    // corner has to be an object in the same store.
    const auto corner = [&](double lon, double lat) {
        auto coordinate = store.view->insertNewObject<_Coordinate>();
        coordinate->lon = lon;
        coordinate->lat = lat;
        return coordinate;
    };
    level->llbbox = corner(-3.5701, 40.4899);
    level->urbbox = corner(-3.5601, 40.4949);
    const auto projection = map.view->getOptions()->getBaseProjection();
    map.view->setZoom(16, 0);
    // The second position lies outside the box, 0.0021 degrees east of its right edge and 0.0015
    // north of its top, yet counts as on screen because the view around it still reaches the box.
    // The last two are about 0.16 degrees east and 0.105 north, too far for that.
    for (const auto& [lon, lat, onScreen] : {std::tuple{-3.565, 40.492, true}, std::tuple{-3.558, 40.4965, true},
                                             std::tuple{-3.40, 40.492, false}, std::tuple{-3.565, 40.60, false}}) {
        map.view->setFocusPos(projection->fromWgs84({lon, lat}), 0);
        EXPECT_EQ(map.levelIsOnScreen(*level), onScreen) << lon << " " << lat;
    }
    map.fitToLevelBound(*level);
    // The camera still stands at the last position of the loop, north of the box, because the
    // fitting has only been queued. Without this check an immediate move would pass unnoticed.
    EXPECT_FALSE(map.levelIsOnScreen(*level)) << "on the main queue's turn";
    store.executor.runUntilIdle();
    // This is the centre of the box: (-3.5701 - 3.5601) / 2 = -3.5651 and (40.4899 + 40.4949) / 2
    // = 40.4924. After the fitting it must project to the centre of a 390 by 600 view.
    const auto middle = map.view->mapToScreen(projection->fromWgs84({-3.5651, 40.4924}));
    // mapToScreen is compared in pixels while the view's size is given in points, so the expected
    // centre is multiplied by the screen scale.
    const double scale = platform::ui::Screen::main().scale();
    EXPECT_NEAR(middle.getX(), 390 * scale / 2, 2);
    EXPECT_NEAR(middle.getY(), 600 * scale / 2, 2);
}

// Stored priorities have 64 bits and a style's priority has 32, so values beyond the range have to
// stop at its ends rather than wrap around.
TEST_F(StoredPoints, HugePrioritiesAreClampedAndSelectedElementPointsAlwaysDrawAt2000) {
    const auto poi = make<_Poi>();
    // The lower 32 bits of 2 to the power of 40 are all zero, so a plain narrowing would turn this
    // huge priority into 0.
    poi->priority = std::int64_t{1} << 40;
    EXPECT_EQ(PoiInMap(*poi).poiStyle()->placementPriority, std::numeric_limits<std::int32_t>::max());
    poi->priority = -(std::int64_t{1} << 40);
    EXPECT_EQ(PoiInMap(*poi).poiStyle()->placementPriority, std::numeric_limits<std::int32_t>::min());

    const auto escalator = make<_Plc>();
    // Kind -3 maps to picture pp_35, as the bitmap comparisons below show. The drawing tests
    // further down give element point 12 the same kind so that it is shown.
    escalator->subCat = -3;
    const PlcInMap point(*escalator);
    EXPECT_EQ(point.poiStyle()->bitmap, MarkerStyles::style("pp_35-mk", MarkerLook::plc, 7)->bitmap);
    EXPECT_EQ(point.poiStyle()->clickSize, 40);
    // The argument 500 is ignored for element points and 2000 is used, unlike for POIs, whose
    // selection style keeps the priority it is given.
    EXPECT_EQ(point.poiSelectionStyle(500)->placementPriority, 2000);
    EXPECT_EQ(point.poiSelectionStyle(500)->bitmap,
              MarkerStyles::style("pp_35-selmk", MarkerLook::selected, 2000)->bitmap);
    // The style itself is still returned for an unknown image and only its bitmap is null, so a
    // caller has to check the bitmap and not the style.
    EXPECT_FALSE(MarkerStyles::style("no-such-image", MarkerLook::poi, 7)->bitmap) << "a missing image: no bitmap";
    // The last argument names a second image that is used when the first one cannot be found.
    EXPECT_EQ(MarkerStyles::style("no-such-image", MarkerLook::plc, 7, "pp_65-mk")->bitmap,
              MarkerStyles::style("pp_65-mk", MarkerLook::plc, 7)->bitmap)
        << "an element point falls back to the generic pictogram";
}

// QXYZ's terminal 10, level 100 holds POIs 1, 3 (stale), 4 and "A12" (id 0) and element points 30
// and 12; QABC adds namesakes on the same building, level and ids.
class LevelMarkerDrawing : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the folder and the executor exist
    // before the data manager is made, and they outlive it when the fixture is destroyed.
    platform::testing::ScratchFolder folder;
    // Queued work waits here until runUntilIdle is called, which lets the tests look at the map
    // both before and after a drawing has run.
    platform::ManualExecutor executor;
    std::shared_ptr<DataManager> manager = DataManager::make();
    TestMap map;

    // Starts from the shared fixture airports, gives element point 12 a kind so that it can be
    // drawn, and adds entities of a second airport that would be drawn too if the airport were not
    // part of the query.
    void SetUp() override {
        Console::setSink([](const std::string&) {});
        auto& context = *manager->backMOC();
        context.performAndWait([&] {
            testing::insertFixtureAirports(context);
            auto request = _Plc::fetchRequest();
            // The predicate does not name the airport, so this fetch must run before the QABC
            // point with the same id is inserted below. Afterwards two rows would match and
            // front() could return either.
            request.predicate = KeyPath("idPlc") == std::int64_t{12};
            context.fetch(request)->front()->subCat = -3;
            // Another airport's POI and element point with the same ids on the same building and level.
            const auto namesake = _Poi::insertInto(context);
            namesake->icao = "QABC", namesake->idPoi = 1, namesake->building = 10, namesake->level = 100;
            namesake->lastUpdate = 1000;
            const auto plc = _Plc::insertInto(context);
            plc->icao = "QABC", plc->idPlc = 12, plc->building = 10, plc->level = 100, plc->subCat = -1;
            // A failed assertion inside the lambda leaves the lambda, not SetUp, so the rest of
            // SetUp would still run, with the airport left null.
            ASSERT_TRUE(context.save());
            airport = storedAirport("QXYZ");
        });
        // The key ends in the airport's code, so this time applies to QXYZ and not to QABC. The
        // standard defaults are shared by the whole process, hence the removal in TearDown.
        platform::UserDefaults::standard().setDouble("poiUpdateTimeQXYZ", 1000);
        map.store = manager;
        map.airport = airport;
    }
    void TearDown() override {
        platform::UserDefaults::standard().remove("poiUpdateTimeQXYZ");
        Console::setSink(nullptr);
    }

    // Expects the airport to exist: the fetched list is used through front() without a check,
    // which has no defined result on an empty list.
    std::shared_ptr<_Airport> storedAirport(const std::string& icao) {
        auto request = _Airport::fetchRequest();
        request.predicate = KeyPath("icao") == icao;
        return manager->backMOC()->fetch(request)->front();
    }
    // Reads type and id back from the markers in the source. Sorting makes the result independent
    // of drawing order and puts "Plc" before "Poi". A drawing must have run first, since poiSource
    // is null until then.
    std::vector<std::pair<std::string, std::int64_t>> drawnMarkers() const {
        std::vector<std::pair<std::string, std::int64_t>> drawn;
        for (const auto& element : map.poiSource->getAll()) {
            drawn.emplace_back(element->getMetaDataElement(kMarkerTypeKey).getString(),
                               element->getMetaDataElement(kMarkerIdKey).getLong());
        }
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }
    std::shared_ptr<_Airport> airport;

    // The airport code is needed in the predicate because QABC also has a POI 1. The map point is
    // built inside the context's block, where the entity may be read.
    std::shared_ptr<const MapPoint> storedPoi(std::int64_t id) {
        std::shared_ptr<const MapPoint> point;
        manager->backMOC()->performAndWait([&] {
            auto request = _Poi::fetchRequest();
            request.predicate = KeyPath("icao") == "QXYZ" && KeyPath("idPoi") == id;
            point = std::make_shared<PoiInMap>(*manager->backMOC()->fetch(request)->front());
        });
        return point;
    }
    // Returns the ids on all levels of an airport, so it shows what was deleted from the store and
    // not just what is missing on the map.
    std::vector<std::int64_t> storedPoiIds(const std::string& icao) {
        std::vector<std::int64_t> ids;
        manager->backMOC()->performAndWait([&] {
            auto request = _Poi::fetchRequest();
            request.predicate = KeyPath("icao") == icao;
            platform::Error error;
            const auto pois = manager->backMOC()->fetch(request, &error);
            // A failed fetch is reported here and then treated as an empty list, so the test goes
            // on and the message shows the store's error beside the failed comparison.
            if (!pois) ADD_FAILURE() << error.localizedDescription();
            for (const auto& poi : pois.value_or(std::vector<std::shared_ptr<_Poi>>{})) ids.push_back(poi->idPoi());
        });
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

using Drawn = std::vector<std::pair<std::string, std::int64_t>>;

// Draws one level and then another with the same map, checking the markers, the lookup by id, the
// layer's settings and the store after the clean-up.
TEST_F(LevelMarkerDrawing, OnlyTheCurrentAirportsFreshPoisAndShownElementPointsAreDrawnAndStalePoisGo) {
    map.drawPois(10, 100, {});
    EXPECT_FALSE(map.poiSource) << "nothing before the drawing context and the main queue ran";
    executor.runUntilIdle();

    EXPECT_EQ(drawnMarkers(), (Drawn{{"Plc", 12}, {"Poi", 0}, {"Poi", 1}, {"Poi", 4}}))
        << "not the stale POI 3, not element point 30 (no kind), nothing of QABC";
    std::vector<std::int64_t> inDict;
    // The entries are collected and sorted before comparing, so the check does not depend on the
    // order in which the dictionary hands them out.
    for (const auto& [id, marker] : map.poiDict) inDict.push_back(id);
    std::sort(inDict.begin(), inDict.end());
    EXPECT_EQ(inDict, (std::vector<std::int64_t>{0, 1, 4})) << "POIs only";
    EXPECT_EQ(map.view->getLayers()->getAll(), (std::vector<std::shared_ptr<platform::NTLayer>>{map.clusterPoiLayer}));
    EXPECT_EQ(map.clusterPoiLayer->getVisibleZoomRange().getMin(), 15);
    EXPECT_EQ(map.clusterPoiLayer->getMinimumClusterDistance(), 20);
    EXPECT_FALSE(map.clusterPoiLayer->isAnimatedClusters());
    EXPECT_FALSE(map.markerSelected);

    // POIs 2, 5 and 6 were not drawn on this level and still remain, so being absent from the
    // drawing is not what gets a POI deleted.
    EXPECT_EQ(storedPoiIds("QXYZ"), (std::vector<std::int64_t>{0, 1, 2, 4, 5, 6})) << "the stale POI 3 deleted";
    EXPECT_EQ(storedPoiIds("QABC"), (std::vector<std::int64_t>{1, 7}));
    EXPECT_TRUE(manager->lastPoisHasBeenDelete());

    // POIs 2 and 5 are on level 101. The result must hold nothing of level 100, and the layer
    // count of 1 shows that the layer is reused or replaced, not stacked.
    map.drawPois(10, 101, {});
    executor.runUntilIdle();
    EXPECT_EQ(drawnMarkers(), (Drawn{{"Poi", 2}, {"Poi", 5}})) << "the layer swaps its markers";
    EXPECT_EQ(map.view->getLayers()->count(), 1);
}

TEST_F(LevelMarkerDrawing, TheOwnersStateChangesOnTheMainQueueAndNotAfterTheOwnerIsGone) {
    const auto below =
        std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(nullptr));
    map.view->getLayers()->add(below);  // so the marker layer asks for the position layer
    map.drawPois(10, 100, {});
    executor.runUntilIdle();
    EXPECT_EQ(map.positionLayerAsked, (std::vector<bool>{true})) << "the layer was placed from the main queue";

    // The owner is held by a unique pointer so that it can be destroyed between queuing the
    // drawing and running it. The queued work must then notice that the owner has gone, not use
    // it.
    auto gone = std::make_unique<TestMap>();
    gone->store = manager;
    gone->airport = airport;
    gone->drawPois(10, 100, {});
    gone.reset();
    executor.runUntilIdle();  // the drawing's block finds no owner
}

// The selected point is passed along with the drawing request, so the marker gets its selection
// style as part of the drawing and not by a later restyling.
TEST_F(LevelMarkerDrawing, ASelectedPoiIsDrawnOnceInItsSelectionStyleAndFocused) {
    const auto four = storedPoi(4);
    // At zoom 16 the camera goes in to 19, while at 18.5 it stays where it is. The second round
    // also redraws a map that already has a selected marker.
    for (const auto& [zoom, zoomAfter] : {std::pair{16.0, 19.0}, std::pair{18.5, 18.5}}) {
        map.view->setZoom(zoom, 0);
        map.drawPois(10, 100, {four});
        executor.runUntilIdle();
        // POI 4 appears once: the selected marker takes the place of the normal one, so the two do
        // not lie on top of each other.
        EXPECT_EQ(drawnMarkers(), (Drawn{{"Plc", 12}, {"Poi", 0}, {"Poi", 1}, {"Poi", 4}}));
        ASSERT_TRUE(map.markerSelected);
        EXPECT_EQ(map.markerSelected->getStyle(), four->poiSelectionStyle(500));
        // The dictionary must point to the selected marker itself, since a later selection finds
        // its marker to restyle through this entry.
        EXPECT_EQ(map.poiDict.at(4), map.markerSelected);
        EXPECT_EQ(map.poiSelected, four);
        EXPECT_EQ(map.view->getFocusPos(), map.markerSelected->getPos());
        EXPECT_DOUBLE_EQ(map.view->getZoom(), zoomAfter);
    }
}

TEST_F(LevelMarkerDrawing, SelectingADrawnPointRestylesItsMarkerElseTheFloorIsShownWithIt) {
    // Selecting compares the point's building and level with these values, so they have to match
    // the drawn level for POI 1 to count as already shown.
    map.shownBuilding = 10;
    map.shownFloor = 100;
    map.drawPois(10, 100, {});
    executor.runUntilIdle();
    map.view->setZoom(17, 0);
    const auto one = storedPoi(1);
    // Keeps the marker that is drawn now, so the test can tell restyling the same object from
    // replacing it by a new one.
    const auto marker = map.poiDict.at(1);

    // The executor is not run after this call, so the restyling and the camera move must happen at
    // once. Zoom stays at 17 because this path does not zoom in.
    map.selectPoi(one);
    EXPECT_EQ(map.markerSelected, marker) << "drawn on the floor shown";
    EXPECT_EQ(marker->getStyle(), one->poiSelectionStyle(500));
    EXPECT_EQ(map.poiSelected, one);
    EXPECT_EQ(map.view->getFocusPos(), marker->getPos());
    EXPECT_EQ(map.view->getZoom(), 17);
    EXPECT_EQ(map.copyrightHidden, true);
    EXPECT_TRUE(map.selected.empty());

    const auto two = storedPoi(2);  // on level 101
    // POI 2 is not on the level shown, so the call resets the old marker at once, asks for
    // building 10, level 101, and leaves the new marker to the drawing that follows.
    map.selectPoi(two);
    EXPECT_EQ(marker->getStyle(), one->poiStyle()) << "the previous one back to normal";
    EXPECT_EQ(map.selected, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 101}}));
    EXPECT_FALSE(map.markerSelected) << "until the drawing ran";
    executor.runUntilIdle();
    EXPECT_EQ(map.poiSelected, two);
    EXPECT_EQ(map.poiDict.at(2), map.markerSelected);
    // Unlike the direct restyling above, which kept 17, selection through a drawing zooms in from
    // 17 to 19.
    EXPECT_EQ(map.view->getZoom(), 19);

    map.selectPoi(nullptr);
    EXPECT_FALSE(map.markerSelected);
    EXPECT_FALSE(map.poiSelected);
    // One count for each of the three selectPoi calls, the one with null included.
    EXPECT_EQ(map.followingStopped, 3);
    EXPECT_EQ(map.copyrightHidden, false);
    EXPECT_EQ(map.selected.size(), 1u);
}

TEST(PoiDeselection, ZoomedOutBelow15TheMapMovedCheckRuns) {
    TestMap map;
    // The counts add up over the rounds: 12.0 makes one check, 14.9 a second, and 15.0 adds none,
    // so the limit of 15 itself is not below it.
    for (const auto& [zoom, checks] : {std::pair{12.0, 1}, std::pair{14.9, 2}, std::pair{15.0, 2}}) {
        map.view->setZoom(zoom, 0);
        map.unselectingPoi();
        EXPECT_EQ(map.mapChecks, checks) << zoom;
    }
}

// A building's footprint is taken out of the footprint layer while that building is drawn inside,
// and has to return when another building is entered or the user goes out.
TEST(BuildingFootprints, SwitchingBuildingsPutsTheFirstBackAndGoingOutTheSecond) {
    platform::testing::ScratchFolder folder;
    platform::ManualExecutor executor;
    TestMap map;
    map.buildingsLayers =
        std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(nullptr));
    const auto& source = map.buildingsLayers->getDataSource();
    for (const std::int64_t building : {1, 2}) {
        const auto footprint = markerWith(0, building);
        source->add(footprint);
        // Each building gets one footprint that is both in the layer's source and in its own
        // bTumbs entry. Removing and restoring works on these shared elements.
        map.bTumbs.push_back({0, 0, -1, building, 0, platform::NTVectorElementVector{footprint}});
    }
    // Copies of both element lists, taken before any drawing, so the expected values do not depend
    // on what the map does to its own entries.
    const auto a = map.bTumbs[0].vectorElements, b = map.bTumbs[1].vectorElements;
    map.store = DataManager::make();
    const auto shown = [&] { return source->getAll().items(); };

    map.drawPois(1, 100, {});
    executor.runUntilIdle();
    // Entering building 1 removes its footprint, so building 2's is the one left.
    EXPECT_EQ(shown(), b.items());
    map.drawPois(2, 200, {});
    executor.runUntilIdle();
    // Entering building 2 must do both halves of the switch: without the return of the first
    // footprint the source would be empty here.
    EXPECT_EQ(shown(), a.items());
    // Going out works without a turn of the executor. Both footprints are back, and the remembered
    // building is cleared so that the next entry has nothing to put back.
    map.goOut();
    EXPECT_EQ(source->getAll().size(), 2u);
    EXPECT_FALSE(map.previousBuilding);
}

}  // namespace
}  // namespace palvexa
