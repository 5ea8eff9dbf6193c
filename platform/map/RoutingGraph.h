#pragma once
// The offline router's graph, read from a GeoJSON feature collection of line strings whose
// positions are [longitude, latitude, z]. Positions shared by several lines (or repeated in one)
// and the ends of every line are nodes; the pieces of a line between nodes are the edges, each a
// polyline that keeps its feature's properties as its tag. Identical property objects share a tag.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/map/NTVariant.h"

namespace platform::routing {

struct GraphPoint {
    double x, y, z;  // Web Mercator metres; z as given
};

struct GraphEdge {
    uint32_t from, to;    // nodes
    uint32_t firstPoint;  // its polyline: points [firstPoint, firstPoint + pointCount)
    uint32_t pointCount;
    uint32_t tag;
    double length;  // metres along the ground and vertically (z counts as metres)
};

// A place on an edge: `segment` from the edge's first segment, `t` from 0 to 1 along it.
struct EdgeSpot {
    uint32_t segment = 0;
    double t = 0;
    bool operator<=(const EdgeSpot& other) const {
        return segment < other.segment || (segment == other.segment && t <= other.t);
    }
};

struct Snap {
    uint32_t edge;
    EdgeSpot spot;
    double distance;  // Web Mercator metres from the asked point
};

class RoutingGraph {
public:
    // Throws NTException for anything that is not such a collection or a line with broken positions.
    static RoutingGraph fromGeoJSON(const nlohmann::json& collection);

    size_t nodeCount() const { return degree_.size(); }
    const std::vector<GraphEdge>& edges() const { return edges_; }
    const std::vector<GraphPoint>& points() const { return points_; }
    const std::vector<NTVariant>& tags() const { return tags_; }
    // Edges meeting at a node (a loop counts twice).
    uint32_t degree(uint32_t node) const { return degree_[node]; }

    // Metres between two points: along the ground, and z as vertical metres.
    static double metresBetween(const GraphPoint& a, const GraphPoint& b);
    // Metres of the polyline segment that starts at the given point.
    double segmentLength(uint32_t point) const { return metresBetween(points_[point], points_[point + 1]); }
    // Metres along the edge from its start to the spot.
    double lengthTo(const GraphEdge& edge, const EdgeSpot& spot) const;
    GraphPoint pointAt(const GraphEdge& edge, const EdgeSpot& spot) const;
    static EdgeSpot endOf(const GraphEdge& edge) { return {edge.pointCount - 2, 1}; }

    // The nearest place, in the plane, on a segment lying at height z whose edge `accepts`.
    std::optional<Snap> nearestOnLevel(double x, double y, double z,
                                       const std::function<bool(const GraphEdge&)>& accepts) const;

private:
    std::vector<GraphEdge> edges_;
    std::vector<GraphPoint> points_;
    std::vector<NTVariant> tags_;
    std::vector<uint32_t> degree_;
};

}  // namespace platform::routing
