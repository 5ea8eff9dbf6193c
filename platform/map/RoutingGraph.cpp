/*
 * Builds the routing graph from line features and answers geometric questions about it. Loading
 * takes two passes: the first checks the input, numbers the distinct positions and counts their
 * uses; the second cuts the lines into edges at positions used more than once. The counts must be
 * complete before the first cut, since a later line can turn an inner position of an earlier one
 * into a node. Edges point into one shared array of points, each to a contiguous run of its own,
 * and the length and snapping functions rely on that.
 */
#include "platform/map/RoutingGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTExceptionWrapper.h"

namespace platform::routing {

namespace {
using nlohmann::json;

// Positions are the same only when all three numbers are equal, with no tolerance. Lines whose
// ends differ in the last digit do not connect, and the same longitude and latitude at another z
// is a separate position.
struct Position {
    double lon, lat, z;
    bool operator==(const Position& other) const { return lon == other.lon && lat == other.lat && z == other.z; }
};

struct PositionHash {
    size_t operator()(const Position& p) const {
        // +0.0 folds -0.0 into 0.0, so equal numbers hash alike.
        uint64_t h = std::bit_cast<uint64_t>(p.lon + 0.0);
        h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint64_t>(p.lat + 0.0);
        h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint64_t>(p.z + 0.0);
        // The table uses only the low bits of the hash. A number such as 2.5 ends in zero bits,
        // which the multiplication leaves zero, so higher bits are brought down.
        return h ^ (h >> 29);
    }
};

[[noreturn]] void fail(const std::string& what) { throw NTException("routing graph: " + what); }

Position readPosition(const json& value, size_t feature) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3)
        fail("feature " + std::to_string(feature) + " has a position that is not [longitude, latitude, z]");
    // A position of two numbers keeps the 0 set here as its z.
    double numbers[3] = {0, 0, 0};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>()))
            fail("feature " + std::to_string(feature) + " has a coordinate that is not a finite number");
        numbers[i] = value[i].get<double>();
    }
    if (std::abs(numbers[0]) > 180 || std::abs(numbers[1]) > 90)
        fail("feature " + std::to_string(feature) + " has a position outside longitude and latitude ranges");
    return {numbers[0], numbers[1], numbers[2]};
}

// Numbers distinct positions in the order first seen: open addressing over one array of numbers,
// since a graph has about as many positions as edges and a node per position would dominate loading.
class PositionNumbers {
public:
    // The number of slots is a power of two, so that a mask can replace the remainder: 100
    // expected positions give 256 slots.
    explicit PositionNumbers(size_t expected) : slots_(std::bit_ceil(std::max<size_t>(expected * 2, 16)), kEmpty) {}

    // The position's number, and whether it is new.
    std::pair<uint32_t, bool> numberOf(const Position& position) {
        // Growing comes before the lookup because it moves the slots. It also keeps at least half
        // the table empty, and an empty slot is what ends the probing in find.
        if (distinct_.size() * 2 >= slots_.size()) grow();
        size_t slot = find(position);
        if (slots_[slot] != kEmpty) return {slots_[slot], false};
        slots_[slot] = static_cast<uint32_t>(distinct_.size());
        distinct_.push_back(position);
        return {slots_[slot], true};
    }
    const std::vector<Position>& distinct() const { return distinct_; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    // Gives the slot that holds the position or, if it is new, the empty slot where it belongs.
    // Probing goes one slot at a time and wraps at the end.
    size_t find(const Position& position) const {
        size_t mask = slots_.size() - 1;
        size_t slot = PositionHash()(position) & mask;
        while (slots_[slot] != kEmpty && !(distinct_[slots_[slot]] == position)) slot = (slot + 1) & mask;
        return slot;
    }
    void grow() {
        // Only the slots are laid out anew. The numbers already handed out stay valid, because
        // they are indexes into distinct_.
        slots_.assign(slots_.size() * 2, kEmpty);
        for (uint32_t number = 0; number < distinct_.size(); ++number) slots_[find(distinct_[number])] = number;
    }
    std::vector<uint32_t> slots_;
    std::vector<Position> distinct_;
};

struct Line {
    uint32_t tag;
    size_t first, count;  // into the flat position list
};
}  // namespace

// Features without a geometry object, or with one that is not a line, are passed over, while a
// malformed line fails the whole load. The graph is returned only when complete, so a failure
// leaves no partial one behind.
RoutingGraph RoutingGraph::fromGeoJSON(const json& collection) {
    auto isText = [](const json& object, const char* key, const char* text) {
        auto found = object.find(key);
        return found != object.end() && found->is_string() && found->get_ref<const std::string&>() == text;
    };
    if (!collection.is_object() || !isText(collection, "type", "FeatureCollection"))
        fail("not a GeoJSON FeatureCollection");
    auto features = collection.find("features");
    if (features == collection.end() || !features->is_array()) fail("\"features\" is not a list");

    RoutingGraph graph;
    // Every distinct position once, with how often lines pass it (line ends count twice).
    PositionNumbers numbers(features->size() * 2);
    std::vector<uint32_t> uses;
    std::vector<uint32_t> positions;  // ids, line after line
    std::vector<Line> lines;
    std::unordered_map<json, uint32_t> tagIndex;
    const json noProperties = json::object();

    auto addLine = [&](const json& coordinates, uint32_t tag, size_t feature) {
        if (!coordinates.is_array() || coordinates.size() < 2)
            fail("feature " + std::to_string(feature) + " is a line of fewer than two positions");
        Line line{tag, positions.size(), coordinates.size()};
        for (const auto& item : coordinates) {
            auto [number, added] = numbers.numberOf(readPosition(item, feature));
            // New positions are numbered in sequence, so one entry for each new one keeps this
            // list indexed by position number.
            if (added) uses.push_back(0);
            ++uses[number];
            positions.push_back(number);
        }
        // With two extra uses a line end counts 3 and becomes a node even if no other line touches
        // it, whereas an inner position passed once stays at 1.
        uses[positions[line.first]] += 2;
        uses[positions.back()] += 2;
        lines.push_back(line);
    };
    for (size_t i = 0; i < features->size(); ++i) {
        const json& feature = (*features)[i];
        if (!feature.is_object()) fail("feature " + std::to_string(i) + " is not an object");
        auto geometry = feature.find("geometry");
        if (geometry == feature.end() || !geometry->is_object()) continue;  // nothing to walk on
        bool single = isText(*geometry, "type", "LineString");
        if (!single && !isText(*geometry, "type", "MultiLineString")) continue;
        auto coordinates = geometry->find("coordinates");
        if (coordinates == geometry->end()) fail("feature " + std::to_string(i) + " has no coordinates");

        auto properties = feature.find("properties");
        const json& tag = properties != feature.end() && properties->is_object() ? *properties : noProperties;
        auto known = tagIndex.find(tag);
        if (known == tagIndex.end()) {
            // The size before the append is the index the new tag is about to get, so the map and
            // tags_ must grow together.
            known = tagIndex.emplace(tag, static_cast<uint32_t>(graph.tags_.size())).first;
            graph.tags_.emplace_back(tag);
        }

        if (single) {
            addLine(*coordinates, known->second, i);
        } else {
            if (!coordinates->is_array()) fail("feature " + std::to_string(i) + " has broken coordinates");
            for (const auto& part : *coordinates) addLine(part, known->second, i);
        }
    }
    // Cutting copies the point at inner nodes, so the point list can grow to nearly twice the
    // positions. Half the 32-bit range keeps point indexes within range and the reserved
    // UINT32_MAX unused.
    if (positions.size() >= UINT32_MAX / 2) fail("too many positions");

    // Positions used twice or more are nodes; each gets its number when an edge first meets it.
    constexpr uint32_t kNoNode = UINT32_MAX;
    const std::vector<Position>& distinct = numbers.distinct();
    std::vector<uint32_t> nodeOf(distinct.size(), kNoNode);
    auto nodeAt = [&](uint32_t id) {
        if (nodeOf[id] == kNoNode) {
            // Each node has one entry in degree_, so its size serves as the next node number and
            // as the node count.
            nodeOf[id] = static_cast<uint32_t>(graph.degree_.size());
            graph.degree_.push_back(0);
        }
        return nodeOf[id];
    };
    const NTEPSG3857 mercator;
    std::vector<GraphPoint> projected;
    projected.reserve(distinct.size());
    for (const Position& position : distinct) {
        NTMapPos p = mercator.fromWgs84({position.lon, position.lat});
        projected.push_back({p.getX(), p.getY(), position.z});
    }

    graph.points_.reserve(positions.size() + lines.size());
    graph.edges_.reserve(positions.size());
    for (const auto& line : lines) {
        uint32_t from = nodeAt(positions[line.first]);
        uint32_t firstPoint = static_cast<uint32_t>(graph.points_.size());
        double length = 0;
        for (size_t k = 0; k < line.count; ++k) {
            uint32_t id = positions[line.first + k];
            graph.points_.push_back(projected[id]);
            if (k == 0) continue;
            // The segment that ends at the point just added starts one before it: with 5 points
            // stored, it is the one from point 3 to point 4.
            length += graph.segmentLength(static_cast<uint32_t>(graph.points_.size()) - 2);
            if (uses[id] < 2) continue;
            uint32_t to = nodeAt(id);
            uint32_t count = static_cast<uint32_t>(graph.points_.size()) - firstPoint;
            // A position repeated straight away makes a piece of no length from a node to itself,
            // which gets no edge. A loop with some length is kept and raises its node's degree by
            // two.
            if (from != to || length > 0) {
                graph.edges_.push_back({from, to, firstPoint, count, line.tag, length});
                ++graph.degree_[from];
                ++graph.degree_[to];
            }
            // The node starts the next edge with a copy of its point.
            from = to;
            length = 0;
            // Taken before the copy is added, so that the copy belongs to the next edge. A line A
            // B C with a node at B is stored as A B B C, its edges starting at points 0 and 2.
            firstPoint = static_cast<uint32_t>(graph.points_.size());
            if (k + 1 < line.count) graph.points_.push_back(graph.points_.back());
        }
    }
    return graph;
}

// The scale is taken at the middle of the two points, so it is an approximation that suits short
// segments. At latitude 60 it is 0.5: 30 projected metres are 15 on the ground, and with a rise of
// 8 the result is 17.
double RoutingGraph::metresBetween(const GraphPoint& a, const GraphPoint& b) {
    // Web Mercator stretches lengths by 1 / cos(latitude) = cosh(y / R).
    double scale = 1.0 / std::cosh((a.y + b.y) / 2 / NTEPSG3857::kEarthRadius);
    double ground = std::hypot(b.x - a.x, b.y - a.y) * scale;
    return std::hypot(ground, b.z - a.z);
}

// Segments before the spot count in full and its own by the share t. With segments of 10 and 20
// metres, segment 1 at t = 0.5 gives 20.
double RoutingGraph::lengthTo(const GraphEdge& edge, const EdgeSpot& spot) const {
    double length = 0;
    for (uint32_t s = 0; s < spot.segment; ++s) length += segmentLength(edge.firstPoint + s);
    return length + spot.t * segmentLength(edge.firstPoint + spot.segment);
}

// The segment must be at most pointCount - 2; a larger one would reach past the edge's own points.
GraphPoint RoutingGraph::pointAt(const GraphEdge& edge, const EdgeSpot& spot) const {
    const GraphPoint& a = points_[edge.firstPoint + spot.segment];
    const GraphPoint& b = points_[edge.firstPoint + spot.segment + 1];
    return {a.x + (b.x - a.x) * spot.t, a.y + (b.y - a.y) * spot.t, a.z + (b.z - a.z) * spot.t};
}

std::optional<Snap> RoutingGraph::nearestOnLevel(double x, double y, double z,
                                                 const std::function<bool(const GraphEdge&)>& accepts) const {
    constexpr double kSameHeight = 1e-6;
    std::optional<Snap> best;
    for (uint32_t e = 0; e < edges_.size(); ++e) {
        const GraphEdge& edge = edges_[e];
        bool acceptanceAsked = false;
        for (uint32_t s = 0; s + 1 < edge.pointCount; ++s) {
            const GraphPoint& a = points_[edge.firstPoint + s];
            const GraphPoint& b = points_[edge.firstPoint + s + 1];
            // Both ends must lie at the height asked for, so a segment that climbs away from the
            // level does not count, even where it touches it.
            if (std::abs(a.z - z) > kSameHeight || std::abs(b.z - z) > kSameHeight) continue;
            double dx = b.x - a.x, dy = b.y - a.y;
            double squared = dx * dx + dy * dy;
            // Projects the point onto the segment and holds it between the ends. On a segment from
            // (0, 0) to (10, 0), the point (4, 3) gives t = 0.4 and distance 3, and (15, 0) gives
            // t = 1 and distance 5. A segment with no extent in the plane takes its start, which
            // avoids dividing by zero.
            double t = squared > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
            double distance = std::hypot(a.x + dx * t - x, a.y + dy * t - y);
            if (best && distance >= best->distance) continue;
            // The callback is asked at most once for an edge, and only when a segment would beat
            // the best so far. A refusal holds for the whole edge, so its other segments are
            // skipped.
            if (!acceptanceAsked) {
                if (!accepts(edge)) break;
                acceptanceAsked = true;
            }
            best = Snap{e, {s, t}, distance};
        }
    }
    return best;
}

}  // namespace platform::routing
