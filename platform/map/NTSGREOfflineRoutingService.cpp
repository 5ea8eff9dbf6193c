/*
 * Finds the quickest route between two points over a graph built from GeoJSON. A profile's costs
 * are worked out once into a Weighing, and setProfile swaps which one is current. calculateRoute
 * snaps both ends to usable edges, seeds the search with the partial edges at either end, and
 * compares its path with a direct run when both ends share an edge. The winner becomes a list of
 * EdgeRuns, then segments, then an outline whose points go back into the request's projection.
 */
#include "platform/map/NTSGREOfflineRoutingService.h"

#include <cmath>
#include <map>
#include <mutex>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTExceptionWrapper.h"
#include "platform/map/RouteInstructions.h"
#include "platform/map/RouteSearch.h"
#include "platform/map/RoutingGraph.h"
#include "platform/map/RoutingRules.h"

namespace platform {

using namespace routing;

namespace {
// Costs of one profile: per tag, and per arc of the search graph.
struct Weighing {
    // Indexed by GraphEdge::tag, in the order of graph.tags().
    std::vector<EdgeCost> byTag;
    // Two entries per edge, forward at 2e and backward at 2e + 1; kClosed where travel is not
    // allowed.
    std::vector<double> byArc;
};

// A run along one edge, between two places on it.
struct EdgeRun {
    uint32_t edge;
    // Their order gives the direction: from after to means travel against the edge's own point
    // order.
    EdgeSpot from, to;
    bool fromNode;  // it starts at one of the edge's nodes
};

// The seconds of travelling `metres` of an edge; an edge entered waits its delay first.
double runCost(const EdgeCost& cost, double metres) { return metres > 0 ? metres / cost.speed + cost.delay : 0; }
}  // namespace

// Members are built in declaration order: weighingOf("") in the initialiser list already uses
// graph, rules and weighings, so weighingNow must stay declared after them. The search's callback
// captures this, which ties it to this very object.
struct NTSGREOfflineRoutingService::Impl {
    Impl(const NTVariant& geoJSON, const NTVariant& config)
        : graph(RoutingGraph::fromGeoJSON(geoJSON.json())),
          rules(config),
          weighingNow(weighingOf("")),
          search(graph, [this](uint32_t edge) { return weighingNow->byTag[graph.edges()[edge].tag].forwardOnly; }) {}

    // Builds a profile's weighing on first use and returns the stored one afterwards. If costOf
    // throws, the entry stays null and the next call tries again. After construction the caller
    // must hold the mutex.
    std::shared_ptr<const Weighing> weighingOf(const std::string& profile) {
        auto& known = weighings[profile];
        if (known) return known;
        auto weighing = std::make_shared<Weighing>();
        for (const auto& tag : graph.tags()) weighing->byTag.push_back(rules.costOf(tag.json(), profile));
        // Everything starts closed, so unusable edges and the backward arcs of forward-only edges
        // need no further handling.
        weighing->byArc.assign(graph.edges().size() * 2, RouteSearch::kClosed);
        for (uint32_t e = 0; e < graph.edges().size(); ++e) {
            const GraphEdge& edge = graph.edges()[e];
            const EdgeCost& cost = weighing->byTag[edge.tag];
            if (!cost.usable()) continue;
            double seconds = runCost(cost, edge.length);
            weighing->byArc[arcOf(e, false)] = seconds;
            if (!cost.forwardOnly) weighing->byArc[arcOf(e, true)] = seconds;
        }
        known = std::move(weighing);
        return known;
    }

    // The points of a run, in travel order.
    std::vector<GraphPoint> pointsOf(const EdgeRun& run) const {
        const GraphEdge& edge = graph.edges()[run.edge];
        std::vector<GraphPoint> points{graph.pointAt(edge, run.from)};
        // Segment s lies between vertices s and s + 1. Going from segment 1 to 3 passes vertices 2
        // and 3; going from 3 to 1 passes 3 and then 2. A spot right on a vertex can give the same
        // point twice, which appendSegments drops.
        if (run.from <= run.to) {
            for (uint32_t v = run.from.segment + 1; v <= run.to.segment; ++v)
                points.push_back(graph.points()[edge.firstPoint + v]);
        } else {
            for (uint32_t v = run.from.segment; v > run.to.segment; --v)
                points.push_back(graph.points()[edge.firstPoint + v]);
        }
        points.push_back(graph.pointAt(edge, run.to));
        return points;
    }

    // Splits a run into segments of positive length. The delay goes into waitBefore of the first
    // one and not into its seconds, so a run without length adds no wait, in step with runCost.
    void appendSegments(const EdgeRun& run, const Weighing& weighing, std::vector<RouteSegment>& segments) const {
        const GraphEdge& edge = graph.edges()[run.edge];
        const EdgeCost& cost = weighing.byTag[edge.tag];
        bool first = true;
        auto points = pointsOf(run);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            double metres = RoutingGraph::metresBetween(points[i], points[i + 1]);
            if (metres <= 0) continue;
            RouteSegment segment{points[i], points[i + 1], metres, metres / cost.speed, edge.tag};
            if (first) {
                segment.waitBefore = cost.delay;
                // With i above 0 the leading piece had no length and was skipped, so the flag is
                // set only for a segment that begins at the run's first point.
                if (run.fromNode && i == 0) {
                    bool backward = run.to <= run.from && !(run.from <= run.to);
                    // Travelling backward the run begins at the edge's end node. Two edges meeting
                    // merely continue each other; from three on there is a choice of way.
                    segment.startsAtJunction = graph.degree(backward ? edge.to : edge.from) >= 3;
                }
                first = false;
            }
            segments.push_back(segment);
        }
    }

    RoutingGraph graph;
    RoutingRules rules;
    mutable std::mutex mutex;  // guards the profile and the weighings
    // Kept as it was given, so getProfile can tell nothing from "" although both use the same
    // weighing.
    std::optional<std::string> profile;
    std::map<std::string, std::shared_ptr<const Weighing>> weighings;
    std::shared_ptr<const Weighing> weighingNow;
    RouteSearch search;
};

NTSGREOfflineRoutingService::NTSGREOfflineRoutingService(const NTVariant& geoJSON, const NTVariant& config)
    : impl_(std::make_unique<Impl>(geoJSON, config)) {}

NTSGREOfflineRoutingService::~NTSGREOfflineRoutingService() = default;

void NTSGREOfflineRoutingService::setProfile(const std::optional<std::string>& profile) {
    std::string name = profile.value_or("");
    // Checked before anything changes, so an unknown name leaves the current profile in force.
    if (!impl_->rules.knowsProfile(name)) throw NTException("routing: unknown profile \"" + name + "\"");
    std::lock_guard lock(impl_->mutex);
    impl_->profile = profile;
    impl_->weighingNow = impl_->weighingOf(name);
}

std::optional<std::string> NTSGREOfflineRoutingService::getProfile() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->profile;
}

std::shared_ptr<NTRoutingResult> NTSGREOfflineRoutingService::calculateRoute(
    const std::shared_ptr<NTRoutingRequest>& request) const {
    if (!request || !request->getProjection()) throw NTException("routing: a request needs a projection");
    const auto& projection = request->getProjection();
    if (request->getPoints().size() != 2) throw NTException("routing: a request needs exactly two points");
    const NTEPSG3857 mercator;
    const bool inMercator = dynamic_cast<const NTEPSG3857*>(projection.get()) != nullptr;
    std::vector<GraphPoint> ends;
    for (const NTMapPos& point : request->getPoints()) {
        if (!std::isfinite(point.getX()) || !std::isfinite(point.getY()) || !std::isfinite(point.getZ()))
            throw NTException("routing: a request point is not finite");
        // Only x and y are projected; the level is taken from the request point's own z.
        NTMapPos projected = inMercator ? point : mercator.fromWgs84(projection->toWgs84(point));
        ends.push_back({projected.getX(), projected.getY(), point.getZ()});
    }

    std::shared_ptr<const Weighing> weighing;
    {
        std::lock_guard lock(impl_->mutex);
        // Holding the pointer keeps these costs for the snapping and pricing below, even if
        // setProfile replaces weighingNow meanwhile.
        weighing = impl_->weighingNow;
    }
    const RoutingGraph& graph = impl_->graph;
    // Snapping skips edges closed to the profile, so a nearby closed edge cannot hide a usable one
    // further off.
    auto usable = [&](const GraphEdge& edge) { return weighing->byTag[edge.tag].usable(); };
    auto start = graph.nearestOnLevel(ends[0].x, ends[0].y, ends[0].z, usable);
    auto goal = graph.nearestOnLevel(ends[1].x, ends[1].y, ends[1].z, usable);
    if (!start || !goal) return nullptr;

    const GraphEdge& startEdge = graph.edges()[start->edge];
    const GraphEdge& goalEdge = graph.edges()[goal->edge];
    const EdgeCost& startCost = weighing->byTag[startEdge.tag];
    const EdgeCost& goalCost = weighing->byTag[goalEdge.tag];
    // Measured from the edge's start node: 30 metres along a 100 metre edge leaves 70 to its end
    // node and 30 back to its start, the lengths the seeds are priced with.
    const double startAlong = graph.lengthTo(startEdge, start->spot);
    const double goalAlong = graph.lengthTo(goalEdge, goal->spot);

    // Leave the start edge towards its end node (source 0) or, both ways open, its start (source 1);
    // reach the goal edge from its start node (target 0) or from its end (target 1).
    std::vector<RouteSearch::Seed> sources{{startEdge.to, runCost(startCost, startEdge.length - startAlong)}};
    if (!startCost.forwardOnly) sources.push_back({startEdge.from, runCost(startCost, startAlong)});
    std::vector<RouteSearch::Seed> targets{{goalEdge.from, runCost(goalCost, goalAlong)}};
    if (!goalCost.forwardOnly) targets.push_back({goalEdge.to, runCost(goalCost, goalEdge.length - goalAlong)});

    std::vector<EdgeRun> runs;
    double best = RouteSearch::kClosed;
    // On a shared edge the direct run is possible when the goal lies ahead or the edge is open
    // both ways. Otherwise best stays kClosed and only a way round through the graph can serve.
    if (start->edge == goal->edge) {
        bool ahead = start->spot <= goal->spot;
        if (ahead || !startCost.forwardOnly) {
            best = runCost(startCost, std::abs(goalAlong - startAlong));
            runs = {{start->edge, start->spot, goal->spot, false}};
        }
    }
    auto path = impl_->search.cheapest(sources, targets, weighing->byArc);
    // The search runs even when a direct run exists, since a detour over faster edges may win; on
    // a tie the direct run stays.
    if (path && path->cost < best) {
        runs = {{start->edge, start->spot, path->source == 0 ? RoutingGraph::endOf(startEdge) : EdgeSpot{}, false}};
        for (uint32_t arc : path->arcs) {
            // Undoes the arc numbering: arc 6 is edge 3 forward, arc 7 is edge 3 backward.
            uint32_t edge = arc / 2;
            bool backward = arc % 2 == 1;
            EdgeSpot begin{}, end = RoutingGraph::endOf(graph.edges()[edge]);
            runs.push_back({edge, backward ? end : begin, backward ? begin : end, true});
        }
        // Target 0 enters the goal edge at its start, target 1 at its end, matching the order of
        // the seeds.
        runs.push_back({goal->edge, path->target == 0 ? EdgeSpot{} : RoutingGraph::endOf(goalEdge), goal->spot, true});
    }
    if (runs.empty()) return nullptr;

    std::vector<RouteSegment> segments;
    for (const EdgeRun& run : runs) impl_->appendSegments(run, *weighing, segments);
    RouteOutline outline;
    if (segments.empty()) {  // both ends on one spot
        outline.points = {graph.pointAt(startEdge, start->spot)};
        outline.instructions.emplace_back(NTRoutingAction::finish, 0, 0, 0, 0, 0, graph.tags()[startEdge.tag]);
    } else {
        outline = outlineRoute(segments, graph.tags(), impl_->rules.minTurnAngle());
    }

    NTMapPosVector points;
    for (const GraphPoint& point : outline.points) {
        NTMapPos inMetres(point.x, point.y, point.z);
        points.add(inMercator ? inMetres : projection->fromWgs84(mercator.toWgs84(inMetres)));
    }
    return std::make_shared<NTRoutingResult>(projection, std::move(points),
                                             NTRoutingInstructionVector(std::move(outline.instructions)),
                                             outline.totalDistance, outline.totalTime);
}

}  // namespace platform
