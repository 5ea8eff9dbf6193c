/*
 * Builds the loopback cloud's dataset for a generated sample building, drawing on both the
 * in-memory description and the model folder on disk. makeSampleBuildingDataset starts from the
 * small dataset, replaces its buildings with one and fills in the record, floors, plans, POIs,
 * path graph, geofences and access points. Metre positions go through geographicOf to become
 * coordinates, and floor plans are drawn by testing each pixel against the building's FloorPlan.
 * The model folder must still exist during the call, since both the path graph and the archive are
 * read from it.
 */
#include "SampleBuildingDataset.h"

#include <filesystem>

#include "FloorPlan.h"
#include "ModelFolderDataset.h"

namespace fixture {

using nlohmann::json;

namespace {

const char* kCreated = "2024-02-01T09:30:00.000Z";
const char* kModelUpdated = "2024-03-05T12:00:00.000Z";

// Takes metres in the building's frame, with y counted northwards, unlike image rows, which count
// southwards.
json geographic(const SampleBuilding& sample, double x, double yNorth) {
    GeoPoint point = geographicOf(sample, x, yNorth);
    return json{{"lat", point.latitude}, {"lng", point.longitude}};
}

// A plan at two pixels per metre: walkable cells light, walls dark.
std::string renderFloorPlan(const SampleBuilding& sample, std::uint32_t floorIndex) {
    FloorPlan plan(sample.width, sample.height, sample.cellSize);
    // Two pixels per metre must agree with the "scale" of 2.0 in the floor records. The cast drops
    // a fraction, so 40.3 metres gives 80 pixels.
    const int width = static_cast<int>(sample.width * 2);
    const int height = static_cast<int>(sample.height * 2);
    std::string pixels;
    // Pixels are appended row by row from the north edge, each judged at its centre. Column 3 lies
    // at (3 + 0.5) / 2 = 1.75 metres, and row 0 at a quarter of a metre below the building's full
    // height.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            float x = (static_cast<float>(column) + 0.5f) / 2.0f;
            float y = sample.height - (static_cast<float>(row) + 0.5f) / 2.0f;  // image rows run southwards
            pixels.push_back(plan.isPassable(floorIndex, x, y) ? static_cast<char>(235) : static_cast<char>(60));
        }
    }
    return makeGreyPng(width, height, pixels);
}

json poi(const SampleBuilding& sample, int id, const std::string& floorId, int category, const std::string& name,
         double x, double y) {
    // The position holds the place twice, as a coordinate and as metres in the building's frame.
    // The floor id arrives as text and is stored as a number, so it must consist of digits.
    json position = geographic(sample, x, y);
    position["floor_id"] = std::stoll(floorId);
    position["x"] = x;
    position["y"] = y;
    return {{"id", id},
            {"building_id", std::stoll(kSampleBuildingId)},
            {"name", name},
            {"category_id", category},
            {"created_at", kCreated},
            {"updated_at", kCreated},
            {"info", nullptr},
            {"custom_fields", json::array()},
            {"radius", 2},
            {"position", position}};
}

}  // namespace

std::string makeSampleModelArchive(const SampleBuilding& sample, ModelArchiveLayout layout) {
    // Not const, so that the loop below can move the file contents out instead of copying them.
    std::map<std::string, std::string> entries = readFolderEntries(sample.modelPath);
    if (layout == ModelArchiveLayout::flat) return zipEntries(entries);
    // Each floor folder travels as its own archive "<floor id>.zip" at the top level.
    std::map<std::string, std::map<std::string, std::string>> floors;
    std::map<std::string, std::string> top;
    for (auto& [name, bytes] : entries) {
        // Splits at the first slash only: "1/grid.txt" becomes "grid.txt" in the archive for "1",
        // and deeper folders stay in the inner name. A name without a slash belongs to the top
        // level.
        const size_t slash = name.find('/');
        if (slash == std::string::npos) {
            top[name] = std::move(bytes);
        } else {
            floors[name.substr(0, slash)][name.substr(slash + 1)] = std::move(bytes);
        }
    }
    // The inner archives have to be complete before the outer one is made, because they enter it
    // as ordinary files beside the top-level ones.
    for (const auto& [folder, files] : floors) top[folder + ".zip"] = zipEntries(files);
    return zipEntries(top);
}

CloudDataset makeSampleBuildingDataset(const SampleBuilding& sample, ModelArchiveLayout layout) {
    CloudDataset dataset = makeSmallDataset();  // categories, icons and organization
    dataset.buildings.clear();

    CloudBuilding building;
    building.identifier = kSampleBuildingId;
    // Size and rotation come from the same sample as the coordinates. Length is the extent along y
    // and width the extent along x, and the location is the middle of that rectangle.
    building.record = {
        {"id", std::stoll(kSampleBuildingId)},
        {"created_at", kCreated},
        {"updated_at", kModelUpdated},
        {"custom_fields", json::array({{{"key", "use_gps"}, {"value", "true"}},
                                       {{"key", "beacons_uuids"}, {"value", sample.beaconProximityUuid}}})},
        {"name", "Sample Terminal"},
        {"user_uuid", "b7c1b1d2-0000-4000-8000-000000000002"},
        {"info", nullptr},
        {"location", geographic(sample, sample.width / 2, sample.height / 2)},
        {"dimensions", {{"length", sample.height}, {"width", sample.width}}},
        {"picture_url", nullptr},
        {"picture_thumb_url", nullptr},
        {"description", "Sample terminal of the loopback cloud"},
        {"rotation", cloudRotationOf(sample)},
        {"server_url", std::string(kBaseUrlMarker) + "/positioning"},
        {"calibration_model",
         {{"id", 1}, {"download", modelDownloadPath(kSampleBuildingId)}, {"updated_at", kModelUpdated}}},
    };

    // The index serves as level and floor number and also picks the height and the plan, so
    // floorIds and levelHeights must have the same order.
    for (std::size_t index = 0; index < sample.floorIds.size(); ++index) {
        const std::string floorId = std::to_string(sample.floorIds[index].value());
        building.floors.push_back(
            {{"id", sample.floorIds[index].value()},
             {"project_id", std::stoll(kSampleBuildingId)},
             {"created_at", kCreated},
             {"updated_at", kCreated},
             {"custom_fields", json::array()},
             {"level", index},
             {"floor", index},
             {"name", "Level " + std::to_string(index)},
             {"level_height", sample.levelHeights[index]},
             {"maps",
              {{"scale", 2.0}, {"map_url", std::string(kBaseUrlMarker) + floorPlanPath(kSampleBuildingId, floorId)}}}});
        building.floorPlans[floorId] = renderFloorPlan(sample, static_cast<std::uint32_t>(index));
        // Gives each floor its own block of ids: the first floor gets 101 and 102, the second 201
        // and 202. Indoor ids end in 01 or 02, so the outdoor POI's 900 cannot meet one of them.
        const int base = 100 * static_cast<int>(index + 1);
        building.indoorPois.push_back(poi(sample, base + 1, floorId, 1, "Gate " + std::to_string(base + 1), 20, 45));
        building.indoorPois.push_back(poi(sample, base + 2, floorId, 2, "Cafe " + std::to_string(base + 2), 60, 15));
    }
    // An x of -20 puts the place 20 metres outside the rectangle, which starts at x = 0. It has a
    // plain location and no floor, unlike the indoor POIs.
    building.outdoorPois.push_back({{"id", 900},
                                    {"building_id", std::stoll(kSampleBuildingId)},
                                    {"name", "Parking"},
                                    {"category_id", 3},
                                    {"created_at", kCreated},
                                    {"custom_fields", json::array()},
                                    {"location", geographic(sample, -20, 30)}});

    building.paths = cloudPathGraphOf(sample.modelPath);

    int fenceNumber = 0;
    for (const SampleFence& fence : sample.fences) {
        json corners = json::array();
        // Corners run counter-clockwise from the south-west, and the first is not repeated at the
        // end. The first entry names its pair type because the list's element type is deduced from
        // it.
        for (auto [x, y] : {std::pair{fence.west, fence.south},
                            {fence.east, fence.south},
                            {fence.east, fence.north},
                            {fence.west, fence.north}}) {
            GeoPoint point = geographicOf(sample, x, y);
            corners.push_back({point.latitude, point.longitude});
        }
        // Numbering starts at "fence-1", as the counter is raised before use. Building and floor
        // ids are texts here, whereas the POIs hold them as numbers.
        building.geofences.push_back({{"id", "fence-" + std::to_string(++fenceNumber)},
                                      {"created_at", kCreated},
                                      {"updated_at", kCreated},
                                      {"custom_fields", json::array()},
                                      {"name", fence.role},
                                      {"code", fence.role},
                                      {"building_id", kSampleBuildingId},
                                      {"info", "Fence " + fence.role},
                                      {"floor_id", std::to_string(fence.floorId.value())},
                                      {"geometric", corners}});
    }

    for (const SampleTransmitter& beacon : sample.beacons)
        building.accessPoints.push_back(std::to_string(beacon.identifier));
    // The layout affects only the archive; the rest of the dataset is the same for both.
    building.modelArchive = makeSampleModelArchive(sample, layout);
    dataset.buildings.push_back(std::move(building));
    return dataset;
}

}  // namespace fixture
