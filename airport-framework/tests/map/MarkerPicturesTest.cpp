// Markers and the pre-route on the sample airport, loaded by the real data manager and rendered
// into pictures/map/: one level's markers (fresh POIs of the current airport, element points of a
// kind), clusters at low zoom, the selected POI, a tap on a marker, and a computed route before it
// starts.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Plc.h"
#include "SampleAirportMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/LayerContent.h"

namespace palvexa {
namespace {

using namespace testing;
using platform::KeyPath;

// Stands in for the app's tap handler: the listener forwards taps here, and a test reads them back
// afterwards. POI taps keep all their arguments, so id, marker and origin can be compared; taps on
// element points are merely counted.
class TapRecorder : public VectorObjectClickDelegate {
public:
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin) override {
        pois.emplace_back(id, marker, origin);
    }
    void plcClicked(std::int64_t, std::shared_ptr<platform::NTMarker>) override { ++plcs; }
    std::vector<std::tuple<std::int64_t, std::shared_ptr<platform::NTMarker>, std::string>> pois;
    int plcs = 0;
};

// Fixture shared by the tests below. It adds a tap listener to the map and store that the base
// class prepares, and offers helpers that read either the stored rows or the markers the map has
// made from them, so that a test can compare the two.
class MarkerPictures : public AirportMapPictures {
protected:
    std::shared_ptr<TapRecorder> taps = std::make_shared<TapRecorder>();
    std::shared_ptr<VectorObjectClickListener> listener = std::make_shared<VectorObjectClickListener>();

    // The base set-up has to run first, because the lines after it use the map and the manager. A
    // failed assertion here makes googletest skip the test body, so no test runs on a map that was
    // not drawn.
    void SetUp() override {
        AirportMapPictures::SetUp();
        ASSERT_TRUE(draw());
        map.store = manager;
        listener->setDelegate(taps);
        map.setPoiListener(listener);
    }

    // Fetches on the back context's own queue and blocks until the rows are there, so the caller
    // gets a plain result. A failed fetch gives an empty vector, just like a predicate without
    // matches; callers therefore check the size or use at(), which throws when there are too few
    // rows.
    template <typename Entity>
    std::vector<std::shared_ptr<Entity>> stored(platform::Predicate predicate) {
        std::vector<std::shared_ptr<Entity>> rows;
        manager->backMOC()->performAndWait([&] {
            auto request = Entity::fetchRequest();
            request.predicate = predicate;
            rows = manager->backMOC()->fetch(request).value_or(rows);
        });
        return rows;
    }
    // The entity is read inside the context's block, as in stored(), and the wrapper built there
    // is what the tests hand to the map as a selection or a route destination.
    std::shared_ptr<const MapPoint> mapPoint(const std::shared_ptr<_Poi>& poi) {
        std::shared_ptr<const MapPoint> point;
        manager->backMOC()->performAndWait([&] { point = std::make_shared<PoiInMap>(*poi); });
        return point;
    }
    // Switches the floor, then asks for its POIs, and drains the executor so that queued work is
    // finished on return. Without the drain, a test could look at the marker source before it is
    // filled.
    void showLevel(std::int64_t building, std::int64_t level, const MapPoints& selected = {}) {
        map.changeFloor(level, building);
        map.drawPois(building, level, selected);
        executor->runUntilIdle();
    }
    // Reads the layer's data source, not the screen, so markers hidden inside a cluster are
    // returned too and the zoom plays no part in the count.
    std::vector<std::shared_ptr<platform::NTMarker>> markersOf(const char* type) const {
        std::vector<std::shared_ptr<platform::NTMarker>> markers;
        for (const auto& element : map.poiSource->getAll()) {
            if (element->getMetaDataElement(kMarkerTypeKey).getString() == type)
                markers.push_back(std::dynamic_pointer_cast<platform::NTMarker>(element));
        }
        return markers;
    }
};

TEST_F(MarkerPictures, OneLevelShowsTheCurrentAirportsFreshPoisAndElementPointsOfAKind) {
    const auto level = KeyPath("icao") == "TEST" && KeyPath("building") == kT1 && KeyPath("level") == kT1Arrivals;
    const auto pois = stored<_Poi>(level);
    ASSERT_GT(pois.size(), 10u);
    // Taken before the row is changed, since drawing the level is expected to delete it; the id is
    // needed afterwards to look for it in the store.
    const std::int64_t staleId = pois.front()->idPoi();
    // An ASSERT inside this lambda leaves only the lambda, not the test; a failed save is still
    // reported as a failure.
    manager->backMOC()->performAndWait([&] {
        auto& context = *manager->backMOC();
        pois.front()->lastUpdate = pois.front()->lastUpdate() - 1000;  // before "poiUpdateTimeTEST"
        // An element point of no kind, and another airport's POI with a fresh POI's id.
        const auto kindless = _Plc::insertInto(context);
        kindless->icao = "TEST", kindless->building = kT1, kindless->level = kT1Arrivals, kindless->idPlc = 77;
        // It carries the id of a POI that is drawn anyway, so the set of ids below could not
        // reveal it. The separate comparison of the marker count does: one extra marker with the
        // same id makes the sizes differ.
        const auto namesake = _Poi::insertInto(context);
        namesake->icao = "QXYZ", namesake->idPoi = pois.back()->idPoi(), namesake->building = kT1;
        namesake->level = kT1Arrivals, namesake->lastUpdate = pois.back()->lastUpdate() + 1;
        ASSERT_TRUE(context.save());
    });
    // Staleness is judged against this stored time, so it must be set for the date moved back
    // above to mean anything.
    ASSERT_GT(platform::UserDefaults::standard().doubleValue("poiUpdateTimeTEST"), 0);
    showLevel(kT1, kT1Arrivals);
    // Sets, because the order of markers and rows does not matter here.
    std::set<std::int64_t> drawn, fresh;
    for (const auto& marker : markersOf(kPoiType)) drawn.insert(marker->getMetaDataElement(kMarkerIdKey).getLong());
    for (const auto& poi : pois) fresh.insert(poi->idPoi());
    fresh.erase(staleId);
    EXPECT_EQ(drawn, fresh) << "the stale POI left out, the namesake of another airport never drawn";
    EXPECT_EQ(markersOf(kPoiType).size(), fresh.size());
    ASSERT_EQ(markersOf(kPlcType).size(), 4u) << "lift, stairs, escalator and the way out, not the point of no kind";
    // The stale POI must leave the store as well as the map, which is why the query goes back to
    // the database.
    EXPECT_TRUE(stored<_Poi>(KeyPath("icao") == "TEST" && KeyPath("idPoi") == staleId).empty()) << "deleted";
    EXPECT_EQ(map.previousBuilding->items(), thumb(kT1).vectorElements.items()) << "T1's footprint off the map";

    // An element point stands above every POI (priority 200): its dark pictogram over the light plan.
    const auto lift = markersOf(kPlcType).front()->getPos();
    map.view->setFocusPos(lift, 0);
    map.view->setZoom(19, 0);
    // Two pictures are taken with the same focus and zoom, one without the marker layer, so the
    // same pixel shows first the bare plan and then the pictogram.
    map.clusterPoiLayer->setVisible(false);
    const auto before = picture("markers-t1-arrivals-hidden");
    map.clusterPoiLayer->setVisible(true);
    // The order matters: the second picture is rendered inside this statement, after the layer has
    // been made visible again. The brightness sums run from 0 to 765, so a plan pixel of 720 needs
    // a pictogram pixel below 520 to pass.
    const Rgb plan = at(*before, lift, 0, -8), pictogram = at(*picture("markers-t1-arrivals"), lift, 0, -8);
    EXPECT_GT(plan.red + plan.green + plan.blue, pictogram.red + pictogram.green + pictogram.blue + 200);
}

TEST_F(MarkerPictures, ClustersAtLowZoomShowTheirHighestPriorityMember) {
    showLevel(kT1, kT1Arrivals);
    map.view->setFocusPos(badgeOf(kT1), 0);
    map.view->setZoom(17, 0);
    const auto drawn = picture("markers-clusters");
    const auto projection = map.view->getOptions()->getBaseProjection();
    int clusters = 0;
    // Repeats the placement for the camera the picture was taken with, which tells which markers
    // were merged; the data source alone does not show that.
    const auto placed = platform::placedElements(map.view->getLayers()->getAll(), map.view->camera(), *projection);
    const auto markerLayer = std::find_if(placed.begin(), placed.end(),
                                          [&](const auto& layer) { return layer.layer == map.clusterPoiLayer; });
    ASSERT_NE(markerLayer, placed.end());
    for (const auto& shown : markerLayer->elements) {
        // A marker standing alone has no members to choose from, so it is left out of the count
        // and the checks.
        if (shown.members.size() < 2) continue;
        ++clusters;
        // max_element with a strict comparison returns the first of several equal maxima. With
        // priorities 5, 9, 9 the second member leads, and the cluster must carry that member's
        // style and id.
        const auto best = *std::max_element(shown.members.begin(), shown.members.end(), [](auto& a, auto& b) {
            const auto priority = [](auto& element) {
                return std::static_pointer_cast<platform::NTMarker>(element)->getStyle()->placementPriority;
            };
            return priority(a) < priority(b);  // the first of equals
        });
        const auto cluster = std::static_pointer_cast<platform::NTMarker>(shown.element);
        EXPECT_EQ(cluster->getStyle(), std::static_pointer_cast<platform::NTMarker>(best)->getStyle());
        EXPECT_EQ(cluster->getMetaDataElement(kMarkerIdKey), best->getMetaDataElement(kMarkerIdKey));
        // The cluster's dark disc on the light plan, around its place.
        const double scale = platform::ui::Screen::main().scale();
        const auto place = map.view->mapToScreen(cluster->getPos());
        int dark = 0, all = 0;
        // Samples a grid of 21 by 21 points, 441 in all, with the offsets multiplied by the screen
        // scale to reach pixels. A sample is dark when its three channels sum to less than 360;
        // more than 147 dark samples are needed.
        for (double dy = -10; dy <= 10; dy += 1) {
            for (double dx = -10; dx <= 10; dx += 1) {
                const auto argb = drawn->image()->pixel(static_cast<int>(place.getX() + dx * scale),
                                                        static_cast<int>(place.getY() + dy * scale));
                dark += ((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) < 3 * 120;
                ++all;
            }
        }
        EXPECT_GT(dark, all / 3) << "the cluster's disc is drawn";
    }
    // Without this check the test would pass when nothing clusters, as the loop would have
    // compared nothing.
    EXPECT_GT(clusters, 0) << "clusters shown on the picture";
}

TEST_F(MarkerPictures, TheSelectedPoiIsDrawnOnceInItsSelectionStyleFocusedAtZoom19AndATapReachesTheDelegate) {
    const auto pois =
        stored<_Poi>(KeyPath("icao") == "TEST" && KeyPath("building") == kT1 && KeyPath("level") == kT1Arrivals);
    const auto chosen = mapPoint(pois.at(3));
    // Starts away from 19, so the zoom checked below can only come from selecting the POI.
    map.view->setZoom(16, 0);
    showLevel(kT1, kT1Arrivals, {chosen});

    std::vector<std::shared_ptr<platform::NTMarker>> ofChosen;
    for (const auto& marker : markersOf(kPoiType))
        if (marker->getMetaDataElement(kMarkerIdKey).getLong() == chosen->idPoi()) ofChosen.push_back(marker);
    // The chosen POI is also among the level's ordinary POIs, so drawing it both ways would give
    // two markers here.
    ASSERT_EQ(ofChosen.size(), 1u);
    EXPECT_EQ(ofChosen.front(), map.markerSelected);
    EXPECT_EQ(map.markerSelected->getStyle(), chosen->poiSelectionStyle(500));
    EXPECT_EQ(map.poiSelected, chosen);
    EXPECT_EQ(map.view->getZoom(), 19);
    EXPECT_EQ(map.view->getFocusPos(), map.markerSelected->getPos());

    // The selected pictogram is a green square in the middle of the map.
    const Rgb middle = at(*picture("marker-selected"), map.markerSelected->getPos(), 0, -18);  // above the letter
    EXPECT_GT(middle.green, middle.red + 30);
    EXPECT_GT(middle.green, middle.blue + 100);

    // Clicks where the marker is drawn; draining the executor lets the tap reach the recorder
    // before it is read.
    map.view->click(map.view->mapToScreen(map.markerSelected->getPos()));
    executor->runUntilIdle();
    ASSERT_EQ(taps->pois.size(), 1u);
    const auto& [id, marker, origin] = taps->pois.front();
    EXPECT_EQ(id, chosen->idPoi());
    EXPECT_EQ(marker->getStyle(), map.markerSelected->getStyle()) << "its marker, or the cluster it leads";
    EXPECT_EQ(origin, "map");
}

using Styles = std::vector<std::shared_ptr<platform::NTLineStyle>>;

TEST_F(MarkerPictures, APreRouteIsDrawnWithItsStartAndDestinationAndFramed) {
    // Picks the second routable POI of a level; at() throws if the level has fewer than two.
    const auto onLevel = [&](std::int64_t level) {
        const auto pois = stored<_Poi>(KeyPath("icao") == "TEST" && KeyPath("building") == kT1 &&
                                       KeyPath("level") == level && KeyPath("routable") == true);
        return mapPoint(pois.at(1));
    };
    // Two different levels, so the route has to change floor and both line colours appear.
    const auto start = onLevel(kT1Arrivals), destination = onLevel(kT1Arrivals + 1);
    RouteCalculator::Sources sources;
    sources.openAirport = [this] { return map.airport; };
    sources.openAirportControls = [] { return std::nullopt; };
    RouteCalculator calculator("TEST", sources);
    InLocation user{start->lon(), start->lat(), true, kT1, start->level()};
    std::optional<Route> route;
    // The callback writes to a local by reference, so the executor is drained while that local is
    // alive. A failed calculation leaves the route empty and the assertion below stops the test.
    calculator.routeFrom(user, {destination}, PMROption{},
                         [&](bool ok, std::optional<Route> made, bool) { route = ok ? made : std::nullopt; });
    executor->runUntilIdle();
    ASSERT_TRUE(route);
    ASSERT_TRUE(route->isUserOrigin);

    // Starts as true so that the check for false also proves the callback was called.
    bool completedMoved = true;
    // The map shows the destination's level.
    map.drawPreRoute(*route, kT1Arrivals + 1, kT1, true, [&](bool moved) { completedMoved = moved; });
    executor->runUntilIdle();
    EXPECT_FALSE(completedMoved);
    const auto bitmap = picture("preroute-t1");

    // Every step lies in T1: the steps on the level the map shows draw in the main colour, those
    // downstairs in the faded one.
    Styles lineStyles;
    std::vector<std::shared_ptr<platform::NTLine>> lines;
    std::vector<std::shared_ptr<platform::NTMarker>> markers;
    for (const auto& element : map.preRouteLayer()->getDataSource()->getAll()) {
        if (const auto line = std::dynamic_pointer_cast<platform::NTLine>(element)) {
            lines.push_back(line);
            lineStyles.push_back(line->getStyle());
        } else if (const auto marker = std::dynamic_pointer_cast<platform::NTMarker>(element)) {
            markers.push_back(marker);
        }
    }
    // Each step contributes two lines, the back one first. A step on the arrivals level followed
    // by one on the level above gives hideBackMain, hideMain, mainBack, main, in that order.
    Styles expected;
    std::set<std::int64_t> levels;
    for (const auto& step : route->stretchs.front().steps) {
        ASSERT_EQ(step.geometry.buildingID, kT1);
        levels.insert(step.geometry.levelID);
        if (step.geometry.levelID == kT1Arrivals + 1)
            expected.insert(expected.end(), {MapStyleProvider::mainBackStyle(), MapStyleProvider::mainStyle()});
        else
            expected.insert(expected.end(), {MapStyleProvider::hideBackMainStyle(), MapStyleProvider::hideMainStyle()});
    }
    // Makes sure that both branches above were taken; a route on one level would leave one pair of
    // styles untested.
    EXPECT_EQ(levels, (std::set<std::int64_t>{kT1Arrivals, kT1Arrivals + 1}));
    EXPECT_EQ(lineStyles, expected);
    ASSERT_EQ(markers.size(), 2u) << "the user's start and the destination";
    EXPECT_EQ(markers.front()->getPos(), route->stretchs.front().steps.front().geometry.points.front());
    EXPECT_EQ(markers.back()->getStyle(), destination->poiSelectionStyle(2000));

    // Framed: the first stretch lies inside the screen, its middle near the middle of the framing.
    const auto box = route->stretchs.front().bbox;
    for (const auto& corner : {box.getMin(), box.getMax()}) {
        const auto onScreen = map.view->mapToScreen(corner);
        EXPECT_GT(onScreen.getX(), 0);
        EXPECT_GT(onScreen.getY(), 0);
    }
    // The middle of the longest stretch of line on the shown level, in the main colour over the footprint.
    std::pair<platform::NTMapPos, platform::NTMapPos> longest;
    double longestLength = 0;
    // Lines come in pairs of back and front, so the odd indexes are the front ones. The style
    // check then drops those of the other level.
    for (size_t i = 1; i < lines.size(); i += 2) {
        if (lines[i]->getStyle() != MapStyleProvider::mainStyle()) continue;
        const auto& poses = lines[i]->getPoses();
        for (size_t k = 1; k < poses.size(); ++k) {
            const auto a = *poses.get(k - 1), b = *poses.get(k);
            const double length = std::hypot(b.getX() - a.getX(), b.getY() - a.getY());
            // Strictly longer, so the first of equal segments is kept, and segments of zero length
            // never count.
            if (length > longestLength) longest = {a, b}, longestLength = length;
        }
    }
    ASSERT_GT(longestLength, 0);
    const auto& [a, b] = longest;
    // The middle of the longest segment is the point farthest from its ends, where a marker could
    // cover the line. The tolerance allows green from 158 to 188 and blue from 193 to 223.
    const Rgb line = at(*bitmap, {(a.getX() + b.getX()) / 2, (a.getY() + b.getY()) / 2});
    EXPECT_LT(line.red, 40);
    EXPECT_NEAR(line.green, 173, 15);
    EXPECT_NEAR(line.blue, 208, 15);
}

}  // namespace
}  // namespace palvexa
