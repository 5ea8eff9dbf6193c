/*
 * Generates a two-floor grid of nodes and links, with a start and an end point, as repeatable
 * input for path searches. Nodes are laid out first, then the links between grid neighbours, then
 * random links between the floors until the requested count is reached. One seeded generator feeds
 * the position offsets, the link properties and the floor links, so adding or moving a draw
 * changes everything generated after it.
 */
#include "SyntheticPathGraph.h"

#include <random>
#include <stdexcept>

namespace {
std::shared_ptr<OBNNode> makeNode(long long identifier, long long floor, float x, float y) {
    auto node = std::make_shared<OBNNode>();
    node->identifier = OBNNumber(identifier);
    node->indoorLevelIdentifier = OBNNumber(floor);
    node->x = OBNNumber(x);
    node->y = OBNNumber(y);
    return node;
}
}  // namespace

SyntheticPathGraph makeSyntheticPathGraph(size_t nodeCount, size_t linkCount, unsigned seed) {
    constexpr size_t columns = 50;
    constexpr float spacing = 2.0f;
    size_t perFloor = nodeCount / 2;
    size_t rows = perFloor / columns;
    // Integer division drops the remainder, so multiplying back exposes counts that do not fill
    // whole rows. For example, 250 nodes give 125 per floor and 2 rows, which is only 200 nodes,
    // and the call throws.
    if (rows * columns * 2 != nodeCount) throw std::invalid_argument("node count must be a multiple of 100");

    std::mt19937 random(seed);
    // With a spacing of 2, offsets of up to 0.4 keep grid neighbours at least about 1.2 apart, so
    // nodes never swap places or coincide.
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    std::uniform_int_distribution<int> percent(0, 99);
    SyntheticPathGraph graph;
    // Numbers run on without gaps from 1000, floor by floor. With 5000 nodes per floor, floor 1,
    // row 2, column 3 gives 1000 + 5000 + 100 + 3 = 6103. The floor counts from 0 here, while the
    // stored level is floor + 1.
    auto identifierOf = [&](size_t floor, size_t row, size_t column) {
        return static_cast<long long>(1000 + floor * perFloor + row * columns + column);
    };
    for (size_t floor = 0; floor < 2; ++floor)
        for (size_t row = 0; row < rows; ++row)
            for (size_t column = 0; column < columns; ++column)
                graph.nodes.push_back(makeNode(identifierOf(floor, row, column), static_cast<long long>(floor + 1),
                                               column * spacing + jitter(random), row * spacing + jitter(random)));

    auto addLink = [&](long long source, long long target) {
        auto link = std::make_shared<OBNLink>();
        link->sourceNodeIdentifier = OBNNumber(source);
        link->destinationNodeIdentifier = OBNNumber(target);
        // One draw decides the direction: 0 to 4 is "source", 5 to 7 "target", 8 to 39 "both", and
        // from 40 on the origin stays unset, which PlainDijkstra treats like "both".
        int draw = percent(random);
        if (draw < 5)
            link->origin = "source";
        else if (draw < 8)
            link->origin = "target";
        else if (draw < 40)
            link->origin = "both";
        if (percent(random) < 10) link->accessible = false;
        graph.links.push_back(link);
    };
    for (size_t floor = 0; floor < 2; ++floor)
        for (size_t row = 0; row < rows; ++row)
            for (size_t column = 0; column < columns; ++column) {
                // Linking only to the next column and the next row adds each neighbouring pair
                // once.
                if (column + 1 < columns)
                    addLink(identifierOf(floor, row, column), identifierOf(floor, row, column + 1));
                if (row + 1 < rows) addLink(identifierOf(floor, row, column), identifierOf(floor, row + 1, column));
            }
    // The remaining links join the floors at random places.
    std::uniform_int_distribution<size_t> anyRow(0, rows - 1), anyColumn(0, columns - 1);
    // A floor link joins the same row and column on both floors. A place may be drawn twice, which
    // gives parallel links.
    while (graph.links.size() < linkCount) {
        size_t row = anyRow(random), column = anyColumn(random);
        addLink(identifierOf(0, row, column), identifierOf(1, row, column));
    }
    // Both points lie off the regular grid positions and on different levels, so a route has to
    // attach its ends and take at least one floor link. With 100 rows the destination is at (97.4,
    // 196.9).
    graph.source = OBNIndoorPoint(OBNNumber(1.3f), OBNNumber(0.7f), OBNNumber(1));
    graph.destination =
        OBNIndoorPoint(OBNNumber((columns - 1) * spacing - 0.6f), OBNNumber((rows - 1) * spacing - 1.1f), OBNNumber(2));
    return graph;
}
