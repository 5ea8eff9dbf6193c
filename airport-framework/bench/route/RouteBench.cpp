// The route calculator on the large sample airport, each case beside the bare router asked the same
// requests in the same run (counter "vs_router": calculator time / router time):
// - places ordered by walking time (20, 100, 200 places); also "vs_dijkstra", the calculator's time
//   over one plain single-source Dijkstra from the user over the same graph, written here;
// - routes through 1, 3 and 5 destinations (steps, texts and bounds on top of the legs).
// Each case first checks that both sides find routes of the same cost.
// - matching positions on a 500-step stretch (the turn-by-turn engine's cost per position) beside a plain
//   nearest-segment scan over the same points ("vs_plain"); both must find the same distances.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <queue>

#include <benchmark/benchmark.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Airport.h"
#include "SampleRoutePlaces.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTEPSG3857.h"

namespace {

using palvexa::PointsToVisit;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The tolerance is relative for costs above 1 and absolute below: for b = 500 the two may differ
// by 5e-7, for b = 0.2 by 1e-9. Summing the same legs in another order stays within it.
bool sameCost(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// The large sample airport's folder under a scratch root, its stored airport and its places.
struct Airport {
    SampleRoutePlaces sample = SampleRoutePlaces::generate(SampleAirportOptions::large());
    palvexa::testing::StoredAirportsStore store;
    std::shared_ptr<palvexa::_Airport> airport;

    Airport() {
        store.view->performAndWait([&] {
            airport = palvexa::_Airport::insertInto(*store.view);
            airport->saveOrUpdateFromService(sample.airportAnswer);
        });
        // The folder has the name that calculator() passes on, and it gets the same graph and
        // config texts that BareRouter parses, so both sides route over the same data.
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample.graph,
                                              sample.config);
    }
    // Makes a new calculator on each call. The source it is given captures this object, so a
    // calculator must not outlive the Airport.
    std::unique_ptr<palvexa::RouteCalculator> calculator() {
        palvexa::RouteCalculator::Sources sources;
        sources.openAirport = [this] { return airport; };
        return std::make_unique<palvexa::RouteCalculator>("TEST", sources);
    }
    // Picks every seventh place from the given index and wraps round at the end: count 3 from 1
    // gives places 1, 8 and 15. Places repeat once the count is larger than the list, or earlier
    // if the list's size is a multiple of 7.
    PointsToVisit places(size_t count, size_t from = 0) const {
        PointsToVisit chosen;
        for (size_t i = 0; i < count; ++i) chosen.push_back(sample.places[(from + i * 7) % sample.places.size()]);
        return chosen;
    }
    // Made by the first case that asks and never deleted, so later cases reuse the generated
    // airport and its destructor does not run at exit.
    static Airport& shared() {
        static Airport* airport = new Airport;
        return *airport;
    }
};

// The height is the level times 5, so level 2 becomes z = 10. PlainDijkstra::nearest compares
// heights exactly, so this factor has to agree with the heights in the graph.
platform::NTMapPos mapPosition(const palvexa::PointToVisit& place) {
    return platform::NTEPSG3857().fromWgs84({place.lon(), place.lat(), static_cast<double>(place.level() * 5)});
}

// The bare router over the same folder files, with the profile set once.
struct BareRouter {
    platform::NTSGREOfflineRoutingService service;
    // Parses the graph and config texts, so a router constructed inside a timed stretch has its
    // loading counted as well.
    explicit BareRouter(const SampleRoutePlaces& sample)
        : service(*platform::NTVariant::fromString(sample.graph), *platform::NTVariant::fromString(sample.config)) {}
    std::shared_ptr<platform::NTRoutingResult> route(const platform::NTMapPos& from, const platform::NTMapPos& to) {
        return service.calculateRoute(std::make_shared<platform::NTRoutingRequest>(
            std::make_shared<platform::NTEPSG3857>(), platform::NTMapPosVector{from, to}));
    }
};

// One plain Dijkstra from the user's nearest graph node over edge lengths, then each place's nearest node.
class PlainDijkstra {
public:
    // Treats each feature as a line and links its consecutive positions in both directions. A link
    // costs its horizontal length plus its height difference: from (0, 0, 0) to (3, 4, 5) is 5 + 5
    // = 10. These are lengths, not the router's times, so the costs are timed but not compared
    // with the router's.
    explicit PlainDijkstra(const std::string& graphText) {
        const auto graph = nlohmann::json::parse(graphText);
        const platform::NTEPSG3857 projection;
        for (const auto& feature : graph["features"]) {
            // Starts afresh for each feature, so two features are joined only where they share a
            // node.
            int previous = -1;
            for (const auto& position : feature["geometry"]["coordinates"]) {
                const auto at = projection.fromWgs84({position[0].get<double>(), position[1].get<double>(),
                                                      position.size() > 2 ? position[2].get<double>() : 0});
                const int node = nodeAt(at);
                if (previous >= 0) {
                    const double length =
                        std::hypot(at.getX() - nodes_[previous].getX(), at.getY() - nodes_[previous].getY()) +
                        std::fabs(at.getZ() - nodes_[previous].getZ());
                    edges_[previous].push_back({node, length});
                    edges_[node].push_back({previous, length});
                }
                previous = node;
            }
        }
    }
    // Explores everything reachable from the user once, whatever the number of places, and then
    // reads off each place's node. The gaps between a position and its nearest node are not added,
    // and an unreachable node stays at INFINITY.
    std::vector<double> costs(const platform::NTMapPos& user, const std::vector<platform::NTMapPos>& places) const {
        std::vector<double> distance(nodes_.size(), INFINITY);
        using Item = std::pair<double, int>;
        // std::greater puts the smallest distance on top; the default order would hand out the
        // farthest node first.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        const int start = nearest(user);
        distance[start] = 0;
        queue.push({0, start});
        while (!queue.empty()) {
            const auto [d, node] = queue.top();
            queue.pop();
            // Shorter paths are pushed as new entries without removing the old ones. If a node was
            // queued at 12 and later at 9, the 9 comes out first and the 12 is dropped here.
            if (d > distance[node]) continue;
            // The new distance is stored in the same expression that queues it, so the check above
            // can recognise older entries.
            for (const auto& [next, length] : edges_[node])
                if (d + length < distance[next]) queue.push({distance[next] = d + length, next});
        }
        std::vector<double> found;
        for (const auto& place : places) found.push_back(distance[nearest(place)]);
        return found;
    }

private:
    // Positions that round to the same hundredth in x and y and the same whole height share a
    // node, which is how separate features connect. For example, x = 12.341 and 12.344 both give
    // 1234, while 12.346 gives 1235.
    int nodeAt(const platform::NTMapPos& at) {
        const auto key =
            std::tuple(std::llround(at.getX() * 100), std::llround(at.getY() * 100), std::llround(at.getZ()));
        // The current size is the index a new node will get, so nodes_ and edges_ have to grow
        // together right after it. For a known key try_emplace changes nothing and returns the
        // existing index.
        const auto [found, added] = index_.try_emplace(key, static_cast<int>(nodes_.size()));
        if (added) {
            nodes_.push_back(at);
            edges_.emplace_back();
        }
        return found->second;
    }
    // A linear scan over the nodes of exactly the same height, so a place is not matched to a node
    // on the floor above or below. If no node has that height, the result is node 0.
    int nearest(const platform::NTMapPos& at) const {
        int best = 0;
        double bestDistance = INFINITY;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].getZ() != at.getZ()) continue;
            const double d = std::hypot(nodes_[i].getX() - at.getX(), nodes_[i].getY() - at.getY());
            if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
        }
        return best;
    }
    // nodes_ and edges_ are parallel, both addressed by the node numbers that index_ holds.
    std::vector<platform::NTMapPos> nodes_;
    std::vector<std::vector<std::pair<int, double>>> edges_;
    std::map<std::tuple<long long, long long, long long>, int> index_;
};

void sortedPointToVisit(benchmark::State& state) {
    auto& airport = Airport::shared();
    const auto places = airport.places(static_cast<size_t>(state.range(0)), 1);
    // The user stands at place 0, while the destinations are picked from index 1 onwards.
    const auto user = airport.sample.places.front();
    palvexa::InLocation origin;
    origin.lon = user->lon();
    origin.lat = user->lat();
    origin.isIndoor = true;
    origin.floorLevel = user->level();
    // Pairs with the profile "pmr_1" given to the bare routers below; the cost check fails if the
    // two stop meaning the same.
    platform::UserDefaults::standard().setInteger(palvexa::PMROption::kDefaultsKey, 1);
    // Built outside the timed loop, so "vs_dijkstra" sets a calculator time that includes loading
    // the graph against a search on a graph already in memory.
    const PlainDijkstra dijkstra(airport.sample.graph);
    std::vector<platform::NTMapPos> ends;
    for (const auto& place : places) ends.push_back(mapPosition(*place));
    {
        // The calculator's order and its router's costs are the bare router's.
        auto calculator = airport.calculator();
        const auto sorted = calculator->sortedPointToVisit(places, origin);
        BareRouter bare(airport.sample);
        bare.service.setProfile("pmr_1");
        std::vector<std::pair<double, std::shared_ptr<const palvexa::PointToVisit>>> expected;
        for (size_t i = 0; i < places.size(); ++i) {
            const auto cost = bare.route(mapPosition(*user), ends[i])->getTotalTime();
            // Asks the calculator's own router after the ordering, so the check covers the
            // settings with which the places were ordered.
            const auto asked =
                calculator->offlineRoutingService()->calculateRoute(std::make_shared<platform::NTRoutingRequest>(
                    std::make_shared<platform::NTEPSG3857>(), platform::NTMapPosVector{mapPosition(*user), ends[i]}));
            if (!sameCost(asked->getTotalTime(), cost)) return state.SkipWithError("the costs differ");
            expected.emplace_back(cost, places[i]);
        }
        // A stable sort keeps places of equal cost in their given order, so the calculator has to
        // keep that order for ties too.
        std::ranges::stable_sort(expected, [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != expected[i].second) return state.SkipWithError("the orders differ");
    }
    double calculatorSeconds = 0, routerSeconds = 0, dijkstraSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto calculator = airport.calculator();  // a new calculator loads the graph once per ordering
        benchmark::DoNotOptimize(calculator->sortedPointToVisit(places, origin));
        const double calculatorTime = secondsSince(start);
        calculatorSeconds += calculatorTime;
        // The calculator's share alone becomes the reported time; the two baselines in the same
        // iteration enter only through the counters.
        state.SetIterationTime(calculatorTime);

        start = Clock::now();
        // A new router per iteration, so that loading the graph is paid on this side as it is on
        // the calculator's.
        BareRouter fresh(airport.sample);
        fresh.service.setProfile("pmr_1");
        for (const auto& end : ends) benchmark::DoNotOptimize(fresh.route(mapPosition(*user), end));
        routerSeconds += secondsSince(start);

        start = Clock::now();
        benchmark::DoNotOptimize(dijkstra.costs(mapPosition(*user), ends));
        dijkstraSeconds += secondsSince(start);
    }
    // The setting is shared by the whole process, and routeFrom's bare router is not given
    // "pmr_1", so it must be gone before the route cases run.
    platform::UserDefaults::standard().remove(palvexa::PMROption::kDefaultsKey);
    // Ratios of the sums over the whole run: 30 ms against 20 ms gives 1.5.
    state.counters["vs_router"] = calculatorSeconds / routerSeconds;
    state.counters["vs_dijkstra"] = calculatorSeconds / dijkstraSeconds;
}

// The two timed sides of a route case, kept out of line so that callgrind can count each alone
// (--toggle-collect='*calculatorRoute*' or '*bareRouterLegs*').
[[gnu::noinline]] void calculatorRoute(palvexa::RouteCalculator& calculator, const PointsToVisit& stops) {
    // Without an origin the route begins at the first stop, just as the bare legs do.
    calculator.routeFrom(std::nullopt, stops, {0}, [](bool, auto route, bool) { benchmark::DoNotOptimize(route); });
}

// Asks for one leg per neighbouring pair, so four stops make three requests.
[[gnu::noinline]] void bareRouterLegs(BareRouter& bare, const PointsToVisit& stops) {
    for (size_t i = 1; i < stops.size(); ++i)
        benchmark::DoNotOptimize(bare.route(mapPosition(*stops[i - 1]), mapPosition(*stops[i])));
}

void routeFrom(benchmark::State& state) {
    auto& airport = Airport::shared();
    // One stop more than destinations, because the first is the start: Arg(3) takes places 3, 10,
    // 17 and 24, which gives three legs.
    const auto stops = airport.places(static_cast<size_t>(state.range(0)) + 1, 3);
    // Calculator and router are made once and have already answered in the check below, so unlike
    // the ordering case the loop does not time their construction.
    auto calculator = airport.calculator();
    BareRouter bare(airport.sample);
    bare.service.setProfile("");
    {
        // The route's time and distance are the sums of the bare legs'.
        double time = 0, distance = 0;
        for (size_t i = 1; i < stops.size(); ++i) {
            const auto leg = bare.route(mapPosition(*stops[i - 1]), mapPosition(*stops[i]));
            time += leg->getTotalTime();
            distance += leg->getTotalDistance();
        }
        std::optional<palvexa::Route> found;
        // The result is read straight after the call, so this relies on the callback having run
        // before routeFrom returns.
        calculator->routeFrom(std::nullopt, stops, {0}, [&](bool, auto route, bool) { found = std::move(route); });
        if (!found || !sameCost(found->time, time) || !sameCost(found->distance, distance))
            return state.SkipWithError("the routes' costs differ");
    }
    double calculatorSeconds = 0, routerSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        calculatorRoute(*calculator, stops);
        const double calculatorTime = secondsSince(start);
        calculatorSeconds += calculatorTime;
        state.SetIterationTime(calculatorTime);

        start = Clock::now();
        bareRouterLegs(bare, stops);
        routerSeconds += secondsSince(start);
    }
    state.counters["vs_router"] = calculatorSeconds / routerSeconds;
}

}  // namespace

// A stretch of 500 steps of four points each, a zigzag walk east on level 0 of building 1.
palvexa::Stretch zigzagStretch() {
    // A real projected position as the base gives the points coordinates of realistic size, where
    // single precision shows its rounding.
    const auto base = platform::NTEPSG3857().fromWgs84({-3.6, 40.49});
    palvexa::Stretch stretch;
    for (int s = 0; s < 500; ++s) {
        palvexa::Step step;
        step.index = s;
        // matchPosition asks for building 1 and level 0, so these two values have to stay in step
        // with its calls.
        step.geometry.buildingID = 1;
        step.geometry.levelID = 0;
        for (int k = 0; k < 4; ++k) {
            // Steps are 30 apart and their points 10, so a step ends where the next begins: point
            // 3 of step 0 and point 0 of step 1 both lie at 30, and s + k is odd for both, so both
            // are at +6. The walk is 15,000 long without gaps.
            const double along = s * 30.0 + k * 10.0;
            step.geometry.points.emplace_back(base.getX() + along, base.getY() + ((s + k) % 2 ? 6.0 : -6.0));
        }
        stretch.steps.push_back(std::move(step));
    }
    return stretch;
}

// The plain scan: every segment of every step, projection clamped to the segment, nearest kept.
double plainNearest(const std::vector<std::vector<platform::NTMapPos>>& steps, const platform::NTMapPos& p) {
    double best = INFINITY;
    for (const auto& points : steps)
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const double ax = points[k].getX(), ay = points[k].getY();
            const double dx = points[k + 1].getX() - ax, dy = points[k + 1].getY() - ay;
            // For the segment (0, -6) to (10, 6) and the point (0, 0), t = 72 / 244 = 0.295, so
            // the nearest point is about (2.95, -2.46) and the distance 3.84. Neighbouring points
            // must differ, or the division would be 0 / 0; here they are 10 apart in x.
            const double t = std::clamp(((p.getX() - ax) * dx + (p.getY() - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double ex = p.getX() - (ax + t * dx), ey = p.getY() - (ay + t * dy);
            best = std::min(best, std::sqrt(ex * ex + ey * ey));
        }
    return best;
}

void matchPosition(benchmark::State& state) {
    const auto stretch = zigzagStretch();
    std::vector<std::vector<platform::NTMapPos>> steps;
    // Copies the points out once, untimed, so the plain scan walks bare vectors.
    for (const auto& step : stretch.steps) steps.push_back(step.geometry.points);
    std::vector<platform::NTMapPos> positions;
    const auto start = stretch.steps.front().geometry.points.front();
    // Spread over the walk: the last position lies at 63 * 233 = 14,679 of 15,000. The second term
    // shifts them from -3 to +3 around the first point's y, so they fall at varying distances from
    // the line.
    for (int i = 0; i < 64; ++i) positions.emplace_back(start.getX() + i * 233.0, start.getY() + (i % 7) - 3.0);
    // Single precision in the route's segments: half a metre at these coordinates.
    for (const auto& p : positions)
        if (std::fabs(stretch.distanceAndNearPointTo(p, 1, 0)->distance - plainNearest(steps, p)) > 0.5)
            return state.SkipWithError("the distances differ");
    double matchSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        for (const auto& p : positions) benchmark::DoNotOptimize(stretch.distanceAndNearPointTo(p, 1, 0));
        const double matchTime = secondsSince(begin);
        matchSeconds += matchTime;
        // An iteration matches 64 positions, so the reported time is per position: 640
        // microseconds for the batch is shown as 10. "vs_plain" needs no such division, since both
        // sums cover the same positions.
        state.SetIterationTime(matchTime / static_cast<double>(positions.size()));

        begin = Clock::now();
        for (const auto& p : positions) benchmark::DoNotOptimize(plainNearest(steps, p));
        plainSeconds += secondsSince(begin);
    }
    state.counters["vs_plain"] = matchSeconds / plainSeconds;
}

// Manual time makes the library report what SetIterationTime was given; otherwise the baselines
// run inside the loop would be counted too.
BENCHMARK(sortedPointToVisit)->Arg(20)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(routeFrom)->Arg(1)->Arg(3)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(matchPosition)->UseManualTime()->Unit(benchmark::kMicrosecond);
