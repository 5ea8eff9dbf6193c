// The cartography archive: the indoor map's vector tiles and styles, and the routing graph with its
// configuration, drawn from the same plan as the answers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "AirportPlan.h"
#include "FloorPlan.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/map/testing/VectorTileWriting.h"

using nlohmann::json;

namespace {

constexpr double kMetresPerStorey = 5.0;
constexpr double kRoomWidth = 20.0;

class TileDrawing {
public:
    explicit TileDrawing(const SampleBuilding& terminal) : terminal_(terminal) {}

    void addRect(const std::string& layer, const PlanRect& rect, const json& properties) {
        std::vector<platform::NTMapPos> ring;
        for (const json& position : ringOf(terminal_, rect))
            ring.emplace_back(position[0].get<double>(), position[1].get<double>());
        tiles_.addFeature(layer, platform::TileGeometryType::polygon, {ring}, properties, ++lastId_);
    }
    void write(const std::string& path) const { tiles_.write(path, 15, 18, "cartography"); }

private:
    const SampleBuilding& terminal_;
    platform::testing::VectorTileSetBuilder tiles_;
    std::uint64_t lastId_ = 0;
};

void drawBuilding(TileDrawing& drawing, const BuildingPlan& building, bool isFirstTerminal) {
    for (const LevelPlan& level : building.levels) {
        // The map filters features by `height` (the level id) and `building`.
        const json base = {{"building", building.id}, {"level", level.id}, {"height", level.id}};
        json outline = base;
        outline["name"] = building.name;
        drawing.addRect("outlines", building.outline, outline);
        if (!isFirstTerminal) {
            json floor = base;
            floor["kind"] = "hall";
            drawing.addRect("corridors", building.outline, floor);
            continue;
        }
        const PlanRect& box = building.outline;
        json corridor = base;
        corridor["kind"] = "corridor";
        drawing.addRect("corridors",
                        {box.west + 0.5, FloorPlan::kCorridorSouth, box.east - 0.5, FloorPlan::kCorridorNorth},
                        corridor);
        corridor["kind"] = "hall";
        drawing.addRect("corridors", {FloorPlan::kHallWest, box.south + 0.5, FloorPlan::kHallEast, box.north - 0.5},
                        corridor);
        int number = 0;
        for (double west = box.west + 0.5; west + kRoomWidth <= box.east; west += kRoomWidth) {
            if (west + kRoomWidth > FloorPlan::kHallWest && west < FloorPlan::kHallEast) continue;
            for (const auto& [south, north] : {std::pair{box.south + 0.5, FloorPlan::kCorridorSouth - 0.5},
                                               std::pair{FloorPlan::kCorridorNorth + 0.5, box.north - 0.5}}) {
                json room = base;
                room["kind"] = "room";
                room["name"] = "Sala " + std::to_string(++number);
                drawing.addRect("rooms", {west, south, west + kRoomWidth - 0.5, north}, room);
            }
        }
    }
}

// The routing graph: line strings whose shared positions are its nodes. With `namesBuildings`, an edge
// whose middle lies inside a building's outline carries that building's id; edges outside carry none.
class GraphDrawing {
public:
    struct Node {
        json position;
        double x = 0, y = 0;  // the first terminal's metres
    };

    GraphDrawing(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan, bool namesBuildings)
        : terminal_(terminal), plan_(plan), namesBuildings_(namesBuildings) {}

    Node at(double x, double y, int storey) const {
        json position = lonLatOf(terminal_, x, y);
        position.push_back(storey * kMetresPerStorey);
        return {position, x, y};
    }
    void edge(const std::string& type, const std::vector<Node>& nodes, json properties = json::object()) {
        properties["type"] = type;
        json positions = json::array();
        for (const auto& node : nodes) positions.push_back(node.position);
        if (const auto building = namesBuildings_ ? buildingHolding(nodes) : std::nullopt)
            properties["building_id"] = std::to_string(*building);
        features_.push_back({{"type", "Feature"},
                             {"geometry", {{"type", "LineString"}, {"coordinates", positions}}},
                             {"properties", properties}});
    }
    json collection() const { return {{"type", "FeatureCollection"}, {"features", features_}}; }

private:
    // The building whose outline holds the edge's middle.
    std::optional<std::int64_t> buildingHolding(const std::vector<Node>& nodes) const {
        if (nodes.empty()) return std::nullopt;
        const double x = (nodes.front().x + nodes.back().x) / 2, y = (nodes.front().y + nodes.back().y) / 2;
        for (const auto& building : plan_) {
            const auto& box = building.outline;
            if (x >= box.west && x <= box.east && y >= box.south && y <= box.north) return building.id;
        }
        return std::nullopt;
    }

    const SampleBuilding& terminal_;
    const std::vector<BuildingPlan>& plan_;
    bool namesBuildings_;
    json features_ = json::array();
};

json navigationGraph(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                     const std::vector<std::string>& controlIds, bool namesBuildings) {
    GraphDrawing graph(terminal, plan, namesBuildings);
    const double cy = FloorPlan::kCorridorY;
    const double hallX = (FloorPlan::kHallWest + FloorPlan::kHallEast) / 2;
    const double liftX = FloorPlan::kLiftX;
    const double stairsX = FloorPlan::kStairsX;
    const BuildingPlan& first = plan[0];
    const int storeys = static_cast<int>(first.levels.size());
    for (int storey = 0; storey < storeys; ++storey) {
        graph.edge("corridor", {graph.at(liftX + 2, cy, storey), graph.at(hallX, cy, storey)});
        graph.edge("corridor", {graph.at(hallX, cy, storey), graph.at(stairsX - 2, cy, storey)});
        graph.edge("elevator_link", {graph.at(liftX + 2, cy, storey), graph.at(liftX, cy, storey)});
        graph.edge("corridor_link", {graph.at(stairsX - 2, cy, storey), graph.at(stairsX, cy, storey)});
        graph.edge("corridor_link", {graph.at(hallX, cy, storey), graph.at(FloorPlan::kHallWest + 4, cy + 8, storey)});
        if (storey + 1 < storeys) {
            graph.edge("elevator", {graph.at(liftX, cy, storey), graph.at(liftX, cy, storey + 1)});
            graph.edge("escalator_o", {graph.at(stairsX, cy, storey), graph.at(stairsX, cy, storey + 1)});
            // Moving stairs run upwards only, from the hall's west side.
            graph.edge("escalator_m", {graph.at(FloorPlan::kHallWest + 4, cy + 8, storey),
                                       graph.at(FloorPlan::kHallWest + 4, cy + 14, storey + 1)});
            graph.edge("corridor_link",
                       {graph.at(FloorPlan::kHallWest + 4, cy + 14, storey + 1), graph.at(hallX, cy, storey + 1)});
        }
    }
    // Controls on the departures level: security, then passports, each entered through its link.
    const std::string& security = controlIds.at(0);
    const std::string& passports = controlIds.at(1);
    graph.edge("control_link", {graph.at(hallX, cy, 1), graph.at(hallX, cy + 6, 1)}, {{"control_id", security}});
    graph.edge("security_control", {graph.at(hallX, cy + 6, 1), graph.at(hallX, cy + 12, 1)},
               {{"control_id", security}});
    graph.edge("control_link", {graph.at(hallX, cy + 12, 1), graph.at(hallX + 6, cy + 16, 1)},
               {{"control_id", passports}});
    graph.edge("passport_control", {graph.at(hallX + 6, cy + 16, 1), graph.at(hallX + 12, cy + 16, 1)},
               {{"control_id", passports}});
    // The way back to the landside hall runs one way only.
    graph.edge("oneway_opening", {graph.at(hallX + 12, cy + 16, 1), graph.at(hallX + 12, cy, 1)});
    graph.edge("corridor", {graph.at(hallX + 12, cy, 1), graph.at(hallX, cy, 1)});
    // Car park: a ramp up to the first terminal's hall, a bus to the second terminal, a train back.
    const BuildingPlan& second = plan[1];
    const BuildingPlan& parking = plan[2];
    const double parkY = parking.outline.centreY();
    graph.edge("corridor", {graph.at(parking.outline.west + 10, parkY, 0), graph.at(hallX, parkY, 0)});
    graph.edge("ramp", {graph.at(hallX, parkY, 0), graph.at(hallX, first.outline.south + 1, 0)});
    graph.edge("corridor", {graph.at(hallX, first.outline.south + 1, 0), graph.at(hallX, cy, 0)});
    const double stopY = first.outline.south - 5;
    graph.edge("bus_link", {graph.at(hallX, first.outline.south + 1, 0), graph.at(hallX + 10, stopY, 0)});
    graph.edge("bus", {graph.at(hallX + 10, stopY, 0), graph.at(second.outline.west + 10, stopY, 0)});
    graph.edge("bus_link", {graph.at(second.outline.west + 10, stopY, 0), graph.at(second.outline.west + 10, 2, 0)});
    const double secondY = second.outline.centreY();
    graph.edge("corridor", {graph.at(second.outline.west + 10, 2, 0), graph.at(second.outline.west + 10, secondY, 0)});
    graph.edge("elevator_link",
               {graph.at(second.outline.west + 10, secondY, 0), graph.at(second.outline.west + 12, secondY, 0)});
    graph.edge("elevator",
               {graph.at(second.outline.west + 12, secondY, 0), graph.at(second.outline.west + 12, secondY, 1)});
    graph.edge("train_link",
               {graph.at(second.outline.west + 10, 2, 0), graph.at(second.outline.east - 10, stopY - 5, 0)});
    graph.edge("train",
               {graph.at(second.outline.east - 10, stopY - 5, 0), graph.at(parking.outline.west + 10, stopY - 5, 0)});
    graph.edge("train_link",
               {graph.at(parking.outline.west + 10, stopY - 5, 0), graph.at(parking.outline.west + 10, parkY, 0)});
    return graph.collection();
}

json routingConfig(const std::vector<std::string>& controlIds) {
    return {{"min_turnangle", 25},
            {"zsensitivity", 1.0},
            {"pathstraightening", true},
            {"rules",
             {{{"filters", {{{"type", "ramp"}}}}, {"profiles", {"pmr_1"}}, {"speed", 0}},
              {{"filters", {{{"type", "escalator_m"}}}}, {"profiles", {"trolley"}}, {"speed", 0}},
              {{"filters", {{{"control_id", controlIds.at(0)}, {"type", "control_link"}}}}, {"delay", 300}},
              {{"filters", {{{"control_id", controlIds.at(1)}, {"type", "control_link"}}}}, {"delay", 420.5}}}}};
}

json tileStyles() {
    return json::array({
        {{"id", "outlines"}, {"cartocss", "#layer { polygon-fill: #eceff1; line-color: #546e7a; line-width: 1; }"}},
        {{"id", "corridors"}, {"cartocss", "#layer { polygon-fill: #ffffff; }"}},
        {{"id", "rooms"},
         {"cartocss", "#layer { polygon-fill: #cfd8dc; line-color: #90a4ae; text-name: [name]; text-size: 10; }"}},
    });
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

void writeCartographyArchive(const std::string& path, const SampleBuilding& terminal,
                             const std::vector<BuildingPlan>& plan, const std::vector<std::string>& controlIds,
                             bool graphNamesBuildings) {
    TileDrawing drawing(terminal);
    for (std::size_t i = 0; i < plan.size(); ++i) drawBuilding(drawing, plan[i], i == 0);
    const std::filesystem::path tilesPath = path + ".mbtiles";
    drawing.write(tilesPath.string());
    platform::zip::Entries entries{
        {"cartography.mbtiles", fileBytes(tilesPath)},
        {"layers.json", tileStyles().dump(2)},
        {"navigation.geojson", navigationGraph(terminal, plan, controlIds, graphNamesBuildings).dump()},
        {"config.json", routingConfig(controlIds).dump(2)},
    };
    std::filesystem::remove(tilesPath);
    platform::Error error;
    if (!platform::zip::writeArchive(path, entries, &error))
        throw std::runtime_error("cannot write " + path + ": " + error.domain + " " + std::to_string(error.code));
}
