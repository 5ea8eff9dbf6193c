/*
 * Writes a complete synthetic building model to disk and returns the facts about it that callers
 * need. Floors come first: folders, maps and transmitters are made in one loop that fills the
 * building's lists. The writers that follow turn those lists into radio maps, forests and JSON
 * files, so they must run after the loop. Radio maps and training scans use the same propagation
 * model, and random draws come from seeded generators. Places are in building metres, and the
 * fences are converted to latitude and longitude.
 */
#include "SampleBuilding.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BinaryWriter.h"
#include "FloorPlan.h"
#include "ForestTrainer.h"
#include "ModelFileWriters.h"
#include "engine/model/MapTransform.h"
#include "engine/evidence/SignalLevel.h"

using nlohmann::json;

namespace {

// The random places in simulateScans are drawn from 1200 by 600 steps of 10 cm, so a change of
// size here has to be made there too.
constexpr float kWidth = 120.0f;
constexpr float kHeight = 60.0f;
// The raw sensor walk has its own constant of this name and value, by which it turns heights into
// floors; the two must stay equal.
constexpr float kLevelSpacing = 5.0f;
constexpr float kRadioCellSize = 1.0f;
constexpr float kBleSpread = 4.0f;
constexpr float kWifiSpread = 3.0f;
constexpr std::int32_t kFirstFloorId = 1;
constexpr std::uint64_t kWifiBase = 0x00A0C9100000ull;

// Spreads `count` transmitters along the corridor and the hall of a floor.
std::vector<SampleTransmitter> placeTransmitters(std::uint32_t floorIndex, std::uint32_t count, float phase) {
    std::vector<SampleTransmitter> placed;
    for (std::uint32_t k = 0; k < count; ++k) {
        SampleTransmitter transmitter;
        transmitter.floorIndex = floorIndex;
        // The phase shifts the whole row within its spacing, so beacons and access points, placed
        // with different phases, do not line up. With four transmitters and phase 0.5 the shares
        // are 0.125, 0.375, 0.625 and 0.875.
        const float along = (static_cast<float>(k) + phase) / static_cast<float>(count);
        // Keeps 4 m clear at both ends: the shares above give x = 18, 46, 74 and 102.
        transmitter.x = 4.0f + along * (kWidth - 8.0f);
        // Alternate between the corridor and the rooms either side of it.
        const float rows[] = {FloorPlan::kCorridorY, 45.0f, 15.0f};
        transmitter.y = rows[k % 3];
        placed.push_back(transmitter);
    }
    return placed;
}

// Box-Muller transform on the raw output of the generator, so the draws do not depend on how a
// standard library implements its normal distribution. Each call uses two numbers from the
// generator.
double normalDraw(std::mt19937_64& random) {
    // Shifting by 11 keeps 53 bits, as many as a double holds exactly. The added 1 keeps u1 above
    // zero, where the logarithm would be infinite.
    const double u1 = (static_cast<double>(random() >> 11) + 1.0) / 9007199254740993.0;
    const double u2 = static_cast<double>(random() >> 11) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

// Simulated scans at random walkable places of every floor, labelled by floor index.
TrainingSet simulateScans(const FloorPlan& plan, const std::vector<SampleTransmitter>& transmitters,
                          const PropagationModel& model, std::uint32_t floorCount, std::uint32_t scansPerFloor,
                          std::mt19937_64& random) {
    TrainingSet data;
    data.classCount = floorCount;
    for (std::uint32_t floor = 0; floor < floorCount; ++floor) {
        // The count goes up only when a place is accepted, so each floor ends up with exactly
        // `scansPerFloor` rows and no floor outweighs another in training. A floor without
        // passable ground would keep the loop running.
        for (std::uint32_t scan = 0; scan < scansPerFloor;) {
            // Gives 0.0 to 119.9 m in steps of 10 cm.
            const float x = static_cast<float>(random() % 1200) / 10.0f;
            const float y = static_cast<float>(random() % 600) / 10.0f;
            if (!plan.isPassable(floor, x, y)) {
                continue;
            }
            std::vector<std::uint8_t> row;
            // The columns of a row follow the order of `transmitters`. featureIndexText writes the
            // identifiers in that same order, which is what ties a column to its transmitter.
            for (const SampleTransmitter& transmitter : transmitters) {
                const double rssi = model.rssi(transmitter, floor, x, y) + 4.0 * normalDraw(random);
                // Drawn even for a transmitter too weak to be heard, so each one uses three random
                // numbers whatever its level.
                const bool dropped = random() % 10 == 0;
                // 255 marks a transmitter as not heard, the same value the radio maps use.
                row.push_back(dropped || rssi < -100.0 ? 255
                                                       : signalLevel(static_cast<std::int32_t>(std::lround(rssi))));
            }
            data.rows.push_back(std::move(row));
            data.labels.push_back(floor);
            ++scan;
        }
    }
    return data;
}

void writeRadioMaps(const SampleBuilding& building, const std::vector<SampleTransmitter>& transmitters,
                    const PropagationModel& model, float spread, const std::string& fileName) {
    for (std::uint32_t floor = 0; floor < building.floorIds.size(); ++floor) {
        std::vector<RadioMapRecord> records;
        for (const SampleTransmitter& transmitter : transmitters) {
            RadioMapRecord record{transmitter.identifier,
                                  expectedLevels(model, transmitter, floor, building.radioRows, building.radioColumns,
                                                 building.radioCellSize)};
            // A transmitter that no cell of this floor hears gets no record, so floors may list
            // different transmitters. The file is written even when no record is left.
            if ((record.levels.array() != 255).any()) {
                records.push_back(std::move(record));
            }
        }
        writeFile(building.floorPaths[floor] + fileName, encodeRadioMapFile(building.radioRows, building.radioColumns,
                                                                            building.radioCellSize, spread, records));
    }
}

// One line of "<id> ," pairs, readable both as (number, token) pairs and as a
// comma-separated list once spaces are removed.
std::string featureIndexText(const std::vector<SampleTransmitter>& transmitters) {
    std::ostringstream text;
    for (std::size_t i = 0; i < transmitters.size(); ++i) {
        // Two beacons give "1010001 , 1010002 ," and a line end. The last identifier has its comma
        // too, so that the pairs stay whole.
        text << (i == 0 ? "" : " ") << transmitters[i].identifier << " ,";
    }
    text << "\n";
    return text.str();
}

void writeForest(const SampleBuilding& building, const FloorPlan& plan,
                 const std::vector<SampleTransmitter>& transmitters, const PropagationModel& model,
                 const SampleBuildingOptions& options, std::uint64_t seed, const std::string& forestName,
                 const std::string& indexName) {
    // A generator of its own for each forest: the number of draws made for one cannot change the
    // other.
    std::mt19937_64 random(seed);
    const auto floorCount = static_cast<std::uint32_t>(building.floorIds.size());
    // The floor index serves as the class label, so the forest has as many classes as the building
    // has floors.
    const TrainingSet data =
        simulateScans(plan, transmitters, model, floorCount, options.trainingScansPerFloor, random);
    const SavedForest forest = trainForest(data, {options.treeCount, 12, 4, seed});
    writeFile(building.modelPath + forestName, encodeForestFile(forest));
    writeTextFile(building.modelPath + indexName, featureIndexText(transmitters));
}

json fenceJson(const SampleBuilding& building, const SampleFence& fence, const json& metadata) {
    json geometry = json::array();
    // Goes round the rectangle from the south-west corner by way of the south-east. The order
    // matters: swapping two neighbours would make the outline cross itself. The first corner is
    // not repeated at the end.
    const float corners[4][2] = {
        {fence.west, fence.south}, {fence.east, fence.south}, {fence.east, fence.north}, {fence.west, fence.north}};
    for (const auto& corner : corners) {
        const GeoPoint point = geographicOf(building, corner[0], corner[1]);
        geometry.push_back({point.latitude, point.longitude});
    }
    return {{"floor_id", fence.floorId.value()},
            {"trainer_metadata", metadata},
            {"geometric", geometry},
            {"name", fence.role}};
}

// Also records the fences in the building, so that callers can compare against what was written.
void writeFences(SampleBuilding& building) {
    const FloorId ground = building.floorIds.front();
    const FloorId top = building.floorIds.back();
    building.fences = {
        {ground, 0.5f, 26.5f, 10.0f, 33.5f, "entrance"},
        {ground, FloorPlan::kHallWest, 0.5f, FloorPlan::kHallEast, 59.5f, "hall"},
        {top, 100.0f, 34.0f, 110.0f, 59.5f, "closed"},
        {top, 10.0f, 0.5f, 30.0f, 26.0f, "no-wifi"},
    };
    // Matched to the fences above by position, so an entry added or moved in one list must be
    // added or moved in the other.
    const json metadata[] = {
        {{"passable", "true"}, {"use_gps", "true"}},
        {{"use_rf_ble", "true"}, {"weight_factor", 1.5}},
        {{"passable", "false"}, {"use_gps", "false"}},
        {{"use_rf_wifi", "false"}},
    };
    json fences = json::array();
    for (std::size_t i = 0; i < building.fences.size(); ++i) {
        fences.push_back(fenceJson(building, building.fences[i], metadata[i]));
    }
    writeTextFile(building.modelPath + "fences.json", fences.dump(2));
}

// Lift and stairs nodes on every floor, linked floor to floor, plus corridor nodes
// joined on their own floor (which the engine leaves out).
void writePaths(SampleBuilding& building) {
    json nodes = json::array();
    json links = json::array();
    // Thousands give the floor and the last digit the role: the stairs, role 2, on floor index 1
    // become 2002. The links rely on this to name nodes of the floor below without looking them
    // up.
    const auto nodeId = [](std::size_t floor, int role) {
        return static_cast<std::int64_t>(1000 * (floor + 1) + role);
    };
    for (std::size_t floor = 0; floor < building.floorIds.size(); ++floor) {
        const std::int32_t id = building.floorIds[floor].value();
        const bool top = floor + 1 == building.floorIds.size();
        // The top floor's stairs node sits in the corridor wall and is snapped at load.
        const float stairsY = top ? FloorPlan::kCorridorNorth + 0.1f : FloorPlan::kCorridorY;
        nodes.push_back({{"id", nodeId(floor, 1)},
                         {"x", FloorPlan::kLiftX},
                         {"y", FloorPlan::kCorridorY},
                         {"floor_id", id},
                         {"kind", "lift"}});
        nodes.push_back({{"id", nodeId(floor, 2)},
                         {"x", FloorPlan::kStairsX},
                         {"y", stairsY},
                         {"floor_id", id},
                         {"kind", "stairs"}});
        nodes.push_back({{"id", nodeId(floor, 3)},
                         {"x", 60.0f},
                         {"y", FloorPlan::kCorridorY},
                         {"floor_id", id},
                         {"kind", "corridor"}});
        // The corridor node sits between the other two, so lift and stairs are joined through it
        // and not directly.
        links.push_back({{"source", nodeId(floor, 1)}, {"target", nodeId(floor, 3)}});
        links.push_back({{"source", nodeId(floor, 3)}, {"target", nodeId(floor, 2)}});
        // Remembers the node placed in the wall, so that callers can tell which one has to be
        // moved.
        if (top) {
            building.offGridNode = nodeId(floor, 2);
        }
        if (floor > 0) {
            // Lift and stairs go between floors, the corridor does not. Three floors give two
            // links for each of the two, four in all, recorded with the lower floor first.
            for (int role : {1, 2}) {
                links.push_back({{"source", nodeId(floor - 1, role)}, {"target", nodeId(floor, role)}});
                building.floorLinks.push_back({nodeId(floor - 1, role), nodeId(floor, role)});
            }
        }
    }
    writeTextFile(building.modelPath + "paths.json", json{{"nodes", nodes}, {"links", links}}.dump(2));
}

void writeConfiguration(const SampleBuilding& building) {
    json floors = json::array();
    std::ostringstream floorInfo;
    for (std::size_t floor = 0; floor < building.floorIds.size(); ++floor) {
        floors.push_back(
            {{"id", building.floorIds[floor].value()}, {"level_height", building.levelHeights[floor]}, {"scale", 1.0}});
        // Both sides of the colon are the floor id, which is also the name of the floor's folder.
        floorInfo << building.floorIds[floor] << ":" << building.floorIds[floor] << "\n";
    }
    const json config = {{"scale", 1.0},
                         {"orientation", building.orientation},
                         {"railWidth", 1.5},
                         {"dimensions", {{"width", building.width}, {"height", building.height}}},
                         {"location", {{"lat", building.latitude}, {"lng", building.longitude}}},
                         {"floors", floors}};
    writeTextFile(building.modelPath + "config.json", config.dump(2));
    writeTextFile(building.modelPath + "floorInfo.txt", floorInfo.str());
}

// Scanned 5 GHz addresses of each access point map onto its model identifier.
void writeMacMapper(const SampleBuilding& building) {
    json pairs = json::array();
    for (const SampleTransmitter& accessPoint : building.accessPoints) {
        // Identifiers of access points are 16 apart, so adding 1 cannot run into a neighbour's.
        pairs.push_back({{"key", accessPoint.identifier + 1}, {"value", accessPoint.identifier}});
    }
    writeTextFile(building.modelPath + "macMapper.json", pairs.dump(2));
}

void writeBeaconsFile(const SampleBuilding& building) {
    json beacons = json::array();
    for (std::size_t i = 0; i < building.beacons.size(); ++i) {
        const SampleTransmitter& beacon = building.beacons[i];
        beacons.push_back(
            {{"id", i + 1},
             {"custom_fields", {{{"key", "beacon_mac"}, {"value", std::to_string(beacon.identifier)}}}},
             {"position",
              {{"x", beacon.x}, {"y", beacon.y}, {"floor_id", building.floorIds[beacon.floorIndex].value()}}}});
    }
    writeTextFile(building.beaconsFile, beacons.dump(2));
}

}  // namespace

SampleBuildingOptions SampleBuildingOptions::small() { return {}; }

// Sets four sizes and leaves the other options at their defaults. Cells of 0.1 m make about 600 by
// 1200 cells a floor, so the maps take far more memory and time to build.
SampleBuildingOptions SampleBuildingOptions::large() {
    SampleBuildingOptions options;
    options.floorCount = 8;
    options.cellSize = 0.1f;
    options.treeCount = 500;
    options.trainingScansPerFloor = 150;
    return options;
}

GeoPoint geographicOf(const SampleBuilding& building, double x, double yNorth) {
    MapTransform transform;
    // The transform needs its parameters first and then prepare(), before its centre, rotation and
    // scales are read.
    transform.setParameters(building.latitude, building.longitude, building.width, building.height,
                            building.orientation);
    transform.prepare();
    const double cx = transform.centreOffsetX();
    const double cy = transform.centreOffsetY();
    // The turn is about the centre of the building, so the offset from it is taken first and the
    // centre is added back at the end.
    const double dxTurned = x - cx;
    const double dyTurned = yNorth - cy;
    const double cosine = std::cos(transform.rotation());
    const double sine = std::sin(transform.rotation());
    // Turns the offset by minus the rotation, from building axes to east and north. With a
    // rotation of a quarter turn, a point 10 m along x from the centre ends up 10 m south of it.
    const double dx = dxTurned * cosine + dyTurned * sine;
    const double dy = -dxTurned * sine + dyTurned * cosine;
    return {transform.southLatitude() + (cy + dy) / transform.metresPerDegreeLatitude(),
            transform.westLongitude() + (cx + dx) / transform.metresPerDegreeLongitude()};
}

SampleBuilding writeSampleBuilding(const std::string& folder, const SampleBuildingOptions& options) {
    std::filesystem::create_directories(folder);
    SampleBuilding building;
    // The other paths are made by appending to this one, so it must end in a slash.
    building.modelPath = folder.ends_with('/') ? folder : folder + "/";
    building.width = kWidth;
    building.height = kHeight;
    building.cellSize = options.cellSize;
    building.radioCellSize = kRadioCellSize;
    // One metre cells give 60 rows and 120 columns, whatever cell size the options choose for the
    // floor maps.
    building.radioRows = static_cast<std::int32_t>(kHeight / kRadioCellSize);
    building.radioColumns = static_cast<std::int32_t>(kWidth / kRadioCellSize);
    building.orientation = static_cast<float>(std::numbers::pi / 2 + 0.35);
    building.latitude = 43.3012f;
    building.longitude = -2.9105f;
    building.beaconsFile = building.modelPath + "beacons.json";
    building.treeCount = options.treeCount;

    const FloorPlan plan(kWidth, kHeight, options.cellSize);
    building.gridRows = plan.rows();
    building.gridColumns = plan.columns();
    for (std::uint32_t floor = 0; floor < options.floorCount; ++floor) {
        const std::int32_t id = kFirstFloorId + static_cast<std::int32_t>(floor);
        building.floorIds.push_back(FloorId{id});
        // The lowest floor is at height 0, the third at 10 m.
        building.levelHeights.push_back(kLevelSpacing * static_cast<float>(floor));
        building.floorPaths.push_back(building.modelPath + std::to_string(id) + "/");
        std::filesystem::create_directories(building.floorPaths.back());
        writeFile(building.floorPaths.back() + "trainerMap_2.orbena",
                  encodeMapFile(plan.rasterise(floor), &options.cellSize));

        // Taken by value, because the copy is given its numbers here before it is stored.
        for (SampleTransmitter beacon : placeTransmitters(floor, options.beaconsPerFloor, 0.5f)) {
            beacon.major = 100 + static_cast<std::int32_t>(id);
            // Counts on across floors and is read before the beacon is added, so no two beacons
            // share a minor. With four beacons a floor, the first on the second floor has major
            // 102, minor 5 and identifier 1020005. Minors have to stay below 10000, or they would
            // spill into the digits of the major.
            beacon.minor = static_cast<std::int32_t>(building.beacons.size()) + 1;
            beacon.identifier =
                static_cast<std::uint64_t>(beacon.major) * 10000u + static_cast<std::uint64_t>(beacon.minor);
            building.beacons.push_back(beacon);
        }
        for (SampleTransmitter accessPoint : placeTransmitters(floor, options.accessPointsPerFloor, 0.25f)) {
            // The list's size before adding serves as the index, so the first access point gets
            // the base itself and the next one base + 16.
            accessPoint.identifier = kWifiBase + 16u * building.accessPoints.size();
            building.accessPoints.push_back(accessPoint);
        }
    }

    writeConfiguration(building);
    writeRadioMaps(building, building.beacons, kSampleBlePropagation, kBleSpread, "mu.ble");
    writeRadioMaps(building, building.accessPoints, kSampleWifiPropagation, kWifiSpread, "mu.wifi");
    // With a single floor there is nothing to tell apart, so neither the forests nor their index
    // files are written.
    if (building.floorIds.size() > 1) {
        writeForest(building, plan, building.beacons, kSampleBlePropagation, options, options.seed, "ble.forest",
                    "ble_AP.data");
        // A different seed, so that the Wi-Fi scans are not taken at the same random places as the
        // beacon scans.
        writeForest(building, plan, building.accessPoints, kSampleWifiPropagation, options, options.seed + 1,
                    "wifi.forest", "wifi_AP.data");
    }
    // This call and the next one also fill in fences, floor links and the off-grid node, so they
    // must run before the building is returned.
    writeFences(building);
    writePaths(building);
    writeMacMapper(building);
    writeBeaconsFile(building);
    return building;
}
