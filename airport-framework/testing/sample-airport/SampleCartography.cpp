// The cartography archive: the indoor map's vector tiles and styles, and the routing graph with its
// configuration, drawn from the same plan as the answers.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "AirportPlan.h"
#include "FloorPlan.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/map/testing/VectorTileWriting.h"

using nlohmann::json;

namespace {

// Distance from one room's west wall to the next one's. The drawn room is 0.5 narrower, which
// leaves a gap between neighbours.
constexpr double kRoomWidth = 20.0;

// Gathers the rectangles of all buildings and levels into one tile set and writes it once at the
// end. It keeps a reference to the terminal, whose position on earth anchors the plan, so the
// terminal must outlive it.
class TileDrawing {
public:
    explicit TileDrawing(const SampleBuilding& terminal) : terminal_(terminal) {}

    // Converts the plan rectangle into a ring of longitude and latitude and adds it as a polygon
    // without holes. Feature ids start at 1 and run on across layers, buildings and levels, so no
    // two features of the archive share one.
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

// Draws one building level by level. Only the first terminal gets a corridor, a hall and rooms;
// any other building is an outline filled with a single hall.
void drawBuilding(TileDrawing& drawing, const BuildingPlan& building, bool isFirstTerminal) {
    for (const LevelPlan& level : building.levels) {
        // The map filters features by `height` (the level id) and `building`.
        const json base = {{"building", building.id}, {"level", level.id}, {"height", level.id}};
        // Each feature starts from its own copy of the base, so a name or kind given to one does
        // not leak into the next.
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
        // The corridor runs the length of the building and the hall crosses it from south to
        // north. Both stop 0.5 short of the outer walls.
        json corridor = base;
        corridor["kind"] = "corridor";
        drawing.addRect("corridors",
                        {box.west + 0.5, FloorPlan::kCorridorSouth, box.east - 0.5, FloorPlan::kCorridorNorth},
                        corridor);
        corridor["kind"] = "hall";
        drawing.addRect("corridors", {FloorPlan::kHallWest, box.south + 0.5, FloorPlan::kHallEast, box.north - 0.5},
                        corridor);
        // Counts anew on each level, so "Sala 1" stands on every floor of the terminal; the level
        // and height properties tell the rooms apart.
        int number = 0;
        // A column is drawn only when its full width fits. In an outline from 0 to 100 the columns
        // start at 0.5, 20.5, 40.5 and 60.5; one at 80.5 would end at 100.5 and is left out.
        for (double west = box.west + 0.5; west + kRoomWidth <= box.east; west += kRoomWidth) {
            // Columns that overlap the hall are skipped without using up a number. One that ends
            // exactly on the hall's west edge still stands, since the comparison is strict.
            if (west + kRoomWidth > FloorPlan::kHallWest && west < FloorPlan::kHallEast) continue;
            // Two rooms per column, south of the corridor first and then north of it, so the first
            // column drawn holds "Sala 1" and "Sala 2".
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

// The routing graph: line strings whose shared positions are its nodes, at the height of their level
// (level id x 5). Edges inside a building carry its id as "building_id"; the bus and the train run
// between buildings, outdoors, and carry none.
class GraphDrawing {
public:
    explicit GraphDrawing(const SampleBuilding& terminal) : terminal_(terminal) {}

    // A node is nothing more than a position: two edges join only where both ask for the same x, y
    // and level. The height as third coordinate keeps nodes of different floors apart even when
    // they lie above each other.
    json at(double x, double y, const LevelPlan& level) const {
        json position = lonLatOf(terminal_, x, y);
        position.push_back(level.graphHeight());
        return position;
    }
    void edge(const std::string& type, std::vector<json> positions, json properties = json::object()) {
        properties["type"] = type;
        features_.push_back({{"type", "Feature"},
                             {"geometry", {{"type", "LineString"}, {"coordinates", positions}}},
                             {"properties", properties}});
    }
    // Writes the building id as text, unlike the tiles, where it is a number, and leaves the rest
    // to edge().
    void edgeIn(const BuildingPlan& building, const std::string& type, std::vector<json> positions,
                json properties = json::object()) {
        properties["building_id"] = std::to_string(building.id);
        edge(type, std::move(positions), std::move(properties));
    }
    json collection() const { return {{"type", "FeatureCollection"}, {"features", features_}}; }

private:
    const SampleBuilding& terminal_;
    json features_ = json::array();
};

// Lays out the whole network by hand, edge after edge. The plan must hold the first terminal, the
// second terminal and the car park in this order, both terminals need two levels or more, and
// there must be two control ids; missing levels or ids throw.
json navigationGraph(const SampleBuilding& terminal, const std::vector<BuildingPlan>& plan,
                     const std::vector<std::string>& controlIds) {
    GraphDrawing graph(terminal);
    const double cy = FloorPlan::kCorridorY;
    const double hallX = (FloorPlan::kHallWest + FloorPlan::kHallEast) / 2;
    const double liftX = FloorPlan::kLiftX;
    const double stairsX = FloorPlan::kStairsX;
    const double escalatorX = FloorPlan::kHallWest + 4;
    const BuildingPlan& first = plan[0];
    const auto& levels = first.levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelPlan& level = levels[i];
        // Each level repeats the same pattern around the hall's centre: the corridor runs to short
        // links before the lift and the stairs, and a third link leads to the foot of the moving
        // stairs.
        graph.edgeIn(first, "corridor", {graph.at(liftX + 2, cy, level), graph.at(hallX, cy, level)});
        graph.edgeIn(first, "corridor", {graph.at(hallX, cy, level), graph.at(stairsX - 2, cy, level)});
        graph.edgeIn(first, "elevator_link", {graph.at(liftX + 2, cy, level), graph.at(liftX, cy, level)});
        graph.edgeIn(first, "corridor_link", {graph.at(stairsX - 2, cy, level), graph.at(stairsX, cy, level)});
        graph.edgeIn(first, "corridor_link", {graph.at(hallX, cy, level), graph.at(escalatorX, cy + 8, level)});
        // Vertical edges start from every level but the top one. A ride over several floors is a
        // chain of such edges, one per floor.
        if (i + 1 < levels.size()) {
            const LevelPlan& above = levels[i + 1];
            graph.edgeIn(first, "elevator", {graph.at(liftX, cy, level), graph.at(liftX, cy, above)});
            graph.edgeIn(first, "escalator_o", {graph.at(stairsX, cy, level), graph.at(stairsX, cy, above)});
            // Moving stairs run upwards only, from the hall's west side.
            graph.edgeIn(first, "escalator_m",
                         {graph.at(escalatorX, cy + 8, level), graph.at(escalatorX, cy + 14, above)});
            // The landing lies at cy + 14 and the next flight starts at cy + 8, so a rider going
            // further up first walks back to the hall's centre.
            graph.edgeIn(first, "corridor_link", {graph.at(escalatorX, cy + 14, above), graph.at(hallX, cy, above)});
        }
    }
    // Controls on the departures level: security, then passports, each entered through its link.
    const LevelPlan& departures = levels.at(1);
    // The positions matter: routingConfig gives its delays by the same order, 300 to the first id
    // and 420.5 to the second.
    const std::string& security = controlIds.at(0);
    const std::string& passports = controlIds.at(1);
    // The link and the control behind it share the control id, but the delay rule also asks for
    // the type "control_link", so one passage matches it once. The walk leads from the hall's
    // centre to cy + 6, through security to cy + 12 and on to the passport control.
    graph.edgeIn(first, "control_link", {graph.at(hallX, cy, departures), graph.at(hallX, cy + 6, departures)},
                 {{"control_id", security}});
    graph.edgeIn(first, "security_control", {graph.at(hallX, cy + 6, departures), graph.at(hallX, cy + 12, departures)},
                 {{"control_id", security}});
    graph.edgeIn(first, "control_link",
                 {graph.at(hallX, cy + 12, departures), graph.at(hallX + 6, cy + 16, departures)},
                 {{"control_id", passports}});
    graph.edgeIn(first, "passport_control",
                 {graph.at(hallX + 6, cy + 16, departures), graph.at(hallX + 12, cy + 16, departures)},
                 {{"control_id", passports}});
    // The way back to the landside hall runs one way only.
    graph.edgeIn(first, "oneway_opening",
                 {graph.at(hallX + 12, cy + 16, departures), graph.at(hallX + 12, cy, departures)});
    // Joins the foot of the one-way opening to the hall's centre and so closes the loop through
    // both controls.
    graph.edgeIn(first, "corridor", {graph.at(hallX + 12, cy, departures), graph.at(hallX, cy, departures)});
    // Car park: its ramp up into the first terminal's hall, a bus to the second terminal, a train back.
    const BuildingPlan& second = plan[1];
    // From here on the edges form a ring: car park, first terminal, second terminal and back to
    // the car park.
    const BuildingPlan& parking = plan[2];
    const LevelPlan& arrivals = levels.front();
    const LevelPlan& parked = parking.levels.front();
    const LevelPlan& secondGround = second.levels.at(0);
    const double parkY = parking.outline.centreY();
    // One unit inside the south wall. This node ties together the ramp, the corridor to the hall
    // and the link to the bus stop.
    const double entranceY = first.outline.south + 1;
    graph.edgeIn(parking, "corridor",
                 {graph.at(parking.outline.west + 10, parkY, parked), graph.at(hallX, parkY, parked)});
    // Climbs from the car park's level to the arrivals level while crossing into the terminal. It
    // carries the car park's id along its whole length.
    graph.edgeIn(parking, "ramp", {graph.at(hallX, parkY, parked), graph.at(hallX, entranceY, arrivals)});
    graph.edgeIn(first, "corridor", {graph.at(hallX, entranceY, arrivals), graph.at(hallX, cy, arrivals)});
    // Outside the terminal, 5 south of its wall. With the wall at y = 0 the entrance lies at 1,
    // the bus stop at -5 and the train at -10.
    const double stopY = first.outline.south - 5;
    const double secondX = second.outline.west + 10;
    graph.edgeIn(first, "bus_link", {graph.at(hallX, entranceY, arrivals), graph.at(hallX + 10, stopY, arrivals)});
    // The bus pulls in under the second terminal's roof: its last metres lie inside that outline.
    const double bayY = second.outline.south + 1;
    graph.edge("bus", {graph.at(hallX + 10, stopY, arrivals), graph.at(secondX, bayY, secondGround)});
    // The point (secondX, 2) is a shared node: the bus link ends there, and the corridor and the
    // train link start from it. A change to the 2 has to be made in all three places.
    graph.edgeIn(second, "bus_link", {graph.at(secondX, bayY, secondGround), graph.at(secondX, 2, secondGround)});
    const double secondY = second.outline.centreY();
    graph.edgeIn(second, "corridor", {graph.at(secondX, 2, secondGround), graph.at(secondX, secondY, secondGround)});
    graph.edgeIn(second, "elevator_link",
                 {graph.at(secondX, secondY, secondGround), graph.at(secondX + 2, secondY, secondGround)});
    const LevelPlan& secondUpper = second.levels.at(1);
    // The lift is the sole edge between the second terminal's two levels.
    graph.edgeIn(second, "elevator",
                 {graph.at(secondX + 2, secondY, secondGround), graph.at(secondX + 2, secondY, secondUpper)});
    graph.edgeIn(
        second, "corridor",
        {graph.at(secondX + 2, secondY, secondUpper), graph.at(second.outline.east - 10, secondY, secondUpper)});
    const double trainY = stopY - 5;
    graph.edgeIn(second, "train_link",
                 {graph.at(secondX, 2, secondGround), graph.at(second.outline.east - 10, trainY, secondGround)});
    graph.edge("train", {graph.at(second.outline.east - 10, trainY, secondGround),
                         graph.at(parking.outline.west + 10, trainY, parked)});
    // Ends where the car park's corridor begins, which closes the ring.
    graph.edgeIn(
        parking, "train_link",
        {graph.at(parking.outline.west + 10, trainY, parked), graph.at(parking.outline.west + 10, parkY, parked)});
    return graph.collection();
}

// Rules for the edge types drawn above. The two speed rules hold for one profile each, while the
// delays name no profile and pick their control by its id and link type.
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

// The style ids repeat the layer names drawBuilding uses, so a renamed layer has to be renamed
// here too.
json tileStyles() {
    return json::array({
        {{"id", "outlines"}, {"cartocss", "#layer { polygon-fill: #eceff1; line-color: #546e7a; line-width: 1; }"}},
        {{"id", "corridors"}, {"cartocss", "#layer { polygon-fill: #ffffff; }"}},
        {{"id", "rooms"},
         {"cartocss", "#layer { polygon-fill: #cfd8dc; line-color: #90a4ae; text-name: [name]; text-size: 10; }"}},
    });
}

// Reads in binary mode, as the tile set is a database whose bytes must not change. A file that
// cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// Draws the tiles and the graph from one plan, so both show the same buildings, and packs them
// with styles and configuration. The tile builder writes to a path, so its set goes through a
// temporary file beside the archive.
void writeCartographyArchive(const std::string& path, const SampleBuilding& terminal,
                             const std::vector<BuildingPlan>& plan, const std::vector<std::string>& controlIds) {
    TileDrawing drawing(terminal);
    for (std::size_t i = 0; i < plan.size(); ++i) drawBuilding(drawing, plan[i], i == 0);
    const std::filesystem::path tilesPath = path + ".mbtiles";
    drawing.write(tilesPath.string());
    platform::zip::Entries entries{
        {"cartography.mbtiles", fileBytes(tilesPath)},
        {"layers.json", tileStyles().dump(2)},
        {"navigation.geojson", navigationGraph(terminal, plan, controlIds).dump()},
        {"config.json", routingConfig(controlIds).dump(2)},
    };
    // The entries already hold the bytes, so the temporary file can go before the archive is
    // written.
    std::filesystem::remove(tilesPath);
    platform::Error error;
    if (!platform::zip::writeArchive(path, entries, &error))
        throw std::runtime_error("cannot write " + path + ": " + error.domain + " " + std::to_string(error.code));
}
