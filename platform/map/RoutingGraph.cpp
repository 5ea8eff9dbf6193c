#include "platform/map/RoutingGraph.h"

#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTExceptionWrapper.h"

namespace platform::routing {

namespace {
using nlohmann::json;

struct Position {
    double lon, lat, z;
    bool operator==(const Position& other) const {
        return lon == other.lon && lat == other.lat && z == other.z;
    }
};

struct PositionHash {
    size_t operator()(const Position& p) const {
        // +0.0 folds -0.0 into 0.0, so equal numbers hash alike.
        uint64_t h = std::bit_cast<uint64_t>(p.lon + 0.0);
        h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint64_t>(p.lat + 0.0);
        h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint64_t>(p.z + 0.0);
        return h ^ (h >> 29);
    }
};

[[noreturn]] void fail(const std::string& what) { throw NTException("routing graph: " + what); }

Position readPosition(const json& value, size_t feature) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3)
        fail("feature " + std::to_string(feature) + " has a position that is not [longitude, latitude, z]");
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

struct Line {
    uint32_t tag;
    size_t first, count;  // into the flat position list
};
}  // namespace

RoutingGraph RoutingGraph::fromGeoJSON(const json& collection) {
    if (!collection.is_object() || collection.value("type", json()) != "FeatureCollection")
        fail("not a GeoJSON FeatureCollection");
    auto features = collection.find("features");
    if (features == collection.end() || !features->is_array()) fail("\"features\" is not a list");

    RoutingGraph graph;
    std::vector<Position> positions;
    std::vector<Line> lines;
    std::unordered_map<json, uint32_t> tagIndex;
    auto addLine = [&](const json& coordinates, uint32_t tag, size_t feature) {
        if (!coordinates.is_array() || coordinates.size() < 2)
            fail("feature " + std::to_string(feature) + " is a line of fewer than two positions");
        Line line{tag, positions.size(), coordinates.size()};
        for (const auto& position : coordinates) positions.push_back(readPosition(position, feature));
        lines.push_back(line);
    };
    for (size_t i = 0; i < features->size(); ++i) {
        const json& feature = (*features)[i];
        if (!feature.is_object()) fail("feature " + std::to_string(i) + " is not an object");
        auto geometry = feature.find("geometry");
        if (geometry == feature.end() || !geometry->is_object()) continue;  // nothing to walk on
        const json& type = geometry->value("type", json());
        if (type != "LineString" && type != "MultiLineString") continue;
        auto coordinates = geometry->find("coordinates");
        if (coordinates == geometry->end()) fail("feature " + std::to_string(i) + " has no coordinates");

        auto properties = feature.find("properties");
        json tag = properties != feature.end() && properties->is_object() ? *properties : json::object();
        auto [known, added] = tagIndex.try_emplace(std::move(tag), static_cast<uint32_t>(graph.tags_.size()));
        if (added) graph.tags_.emplace_back(known->first);

        if (type == "LineString") {
            addLine(*coordinates, known->second, i);
        } else {
            if (!coordinates->is_array()) fail("feature " + std::to_string(i) + " has broken coordinates");
            for (const auto& part : *coordinates) addLine(part, known->second, i);
        }
    }
    if (positions.size() >= UINT32_MAX / 2) fail("too many positions");

    // A position seen twice, or ending a line, is a node.
    std::unordered_map<Position, uint32_t, PositionHash> seen;
    seen.reserve(positions.size());
    for (const auto& position : positions) ++seen[position];
    for (const auto& line : lines) {
        seen[positions[line.first]] = 2;
        seen[positions[line.first + line.count - 1]] = 2;
    }
    std::unordered_map<Position, uint32_t, PositionHash> nodeOf;
    auto nodeAt = [&](const Position& position) {
        auto [entry, added] = nodeOf.try_emplace(position, static_cast<uint32_t>(graph.degree_.size()));
        if (added) graph.degree_.push_back(0);
        return entry->second;
    };

    const NTEPSG3857 mercator;
    graph.points_.reserve(positions.size());
    for (const auto& line : lines) {
        uint32_t from = nodeAt(positions[line.first]);
        uint32_t firstPoint = static_cast<uint32_t>(graph.points_.size());
        for (size_t k = 0; k < line.count; ++k) {
            const Position& position = positions[line.first + k];
            NTMapPos projected = mercator.fromWgs84({position.lon, position.lat, position.z});
            graph.points_.push_back({projected.getX(), projected.getY(), position.z});
            if (k == 0 || seen[position] < 2) continue;
            uint32_t to = nodeAt(position);
            uint32_t count = static_cast<uint32_t>(graph.points_.size()) - firstPoint;
            GraphEdge edge{from, to, firstPoint, count, line.tag, 0};
            for (uint32_t p = firstPoint; p + 1 < firstPoint + count; ++p) edge.length += graph.segmentLength(p);
            if (from != to || edge.length > 0) {
                graph.edges_.push_back(edge);
                ++graph.degree_[from];
                ++graph.degree_[to];
            }
            // The node starts the next edge with a copy of its point.
            from = to;
            firstPoint = static_cast<uint32_t>(graph.points_.size());
            if (k + 1 < line.count) graph.points_.push_back(graph.points_.back());
        }
    }
    return graph;
}

double RoutingGraph::metresBetween(const GraphPoint& a, const GraphPoint& b) {
    // Web Mercator stretches lengths by 1 / cos(latitude) = cosh(y / R).
    double scale = 1.0 / std::cosh((a.y + b.y) / 2 / NTEPSG3857::kEarthRadius);
    double ground = std::hypot(b.x - a.x, b.y - a.y) * scale;
    return std::hypot(ground, b.z - a.z);
}

double RoutingGraph::lengthTo(const GraphEdge& edge, const EdgeSpot& spot) const {
    double length = 0;
    for (uint32_t s = 0; s < spot.segment; ++s) length += segmentLength(edge.firstPoint + s);
    return length + spot.t * segmentLength(edge.firstPoint + spot.segment);
}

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
            if (std::abs(a.z - z) > kSameHeight || std::abs(b.z - z) > kSameHeight) continue;
            double dx = b.x - a.x, dy = b.y - a.y;
            double squared = dx * dx + dy * dy;
            double t = squared > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
            double distance = std::hypot(a.x + dx * t - x, a.y + dy * t - y);
            if (best && distance >= best->distance) continue;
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
