/*
 * Turns a positioning model folder and a short geography record into the dataset a loopback cloud
 * serves for one building. The record comes either from JSON, parsed and range-checked by
 * readGeography, or from a generated building through geographyOf; writeGeography stores it under
 * the keys the parser reads, so the two must change together. makeModelFolderDataset then joins
 * the record with the folder, taking the path graph from cloudPathGraphOf and the archive from
 * readFolderEntries. The range checks sit in the parsing step, so code that fills a record by hand
 * has to keep to the same limits.
 */
#include "ModelFolderDataset.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fixture {

using nlohmann::json;

namespace {

// Fixed stamps keep the records built here the same from run to run.
const char* kCreated = "2024-02-01T09:30:00.000Z";
const char* kModelUpdated = "2024-03-05T12:00:00.000Z";
// Plans of an outside building are plain: one light pixel per metre.
constexpr double kPlanScale = 1.0;
// The same shade that renderFloorPlan in SampleBuildingDataset.cpp gives walkable cells.
constexpr unsigned char kPlanGrey = 235;

// Thrown by the parsing helpers with only the key or rule at fault; readGeography catches it and
// adds the file name, so this type does not leave the file.
struct BadGeography : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a reference into the given object, so the parsed document must outlive the result.
// Testing is_object() first lets a list or a number in the wrong place report a missing key.
const json& member(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) throw BadGeography(std::string("missing \"") + key + "\"");
    return object.at(key);
}

double number(const json& object, const char* key) {
    const json& value = member(object, key);
    // The type test has to come first, as get<double>() throws the library's own error on a text
    // or a list. Integers pass too: 120 and 120.0 are both numbers.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        throw BadGeography(std::string("\"") + key + "\" is not a finite number");
    }
    return value.get<double>();
}

std::int64_t whole(const json& object, const char* key, std::int64_t low, std::int64_t high) {
    const double value = number(object, key);
    // The range is tested on the double, before the cast, because casting a double that does not
    // fit the integer type is undefined. With bounds 0 to 65535, 7.0 gives 7, while 7.5, -1 and
    // 65536 are refused.
    if (value != std::floor(value) || value < static_cast<double>(low) || value > static_cast<double>(high)) {
        throw BadGeography(std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high));
    }
    return static_cast<std::int64_t>(value);
}

std::string text(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_string()) throw BadGeography(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

const json& list(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_array()) throw BadGeography(std::string("\"") + key + "\" is not a list");
    return value;
}

BuildingGeography parseGeography(const json& root) {
    BuildingGeography geography;
    geography.identifier = text(root, "identifier");
    // Eighteen digits at most keep std::stoll in makeModelFolderDataset from overflowing: the
    // largest, 999999999999999999, is below the 64-bit limit of about 9.22e18. The digits-only
    // rule also shuts out signs and spaces.
    if (geography.identifier.empty() || geography.identifier.size() > 18 ||
        !std::all_of(geography.identifier.begin(), geography.identifier.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        throw BadGeography("\"identifier\" must be 1 to 18 digits");
    }
    geography.name = text(root, "name");
    const json& outline = member(root, "outline");
    const json& center = member(outline, "center");
    geography.latitude = number(center, "lat");
    geography.longitude = number(center, "lng");
    if (std::abs(geography.latitude) > 90.0 || std::abs(geography.longitude) > 180.0) {
        throw BadGeography("the outline's centre is not a coordinate");
    }
    geography.width = number(outline, "width");
    geography.length = number(outline, "length");
    geography.rotation = number(outline, "rotation");
    // Both sides must be above 0, and the upper limit bounds the plan image too: at one pixel per
    // metre, 10000 by 10000 metres is already 100 million pixels.
    if (geography.width <= 0.0 || geography.length <= 0.0 || geography.width > 10000.0 || geography.length > 10000.0) {
        throw BadGeography("the outline's width and length must be above 0 and at most 10 km");
    }
    for (const json& entry : list(root, "floors")) {
        // Values go to Floor by position, so this order must follow the struct's members. Braced
        // lists evaluate from left to right, so of several bad fields the first in this order is
        // the one reported.
        geography.floors.push_back({whole(entry, "id", 0, 999'999'999),
                                    static_cast<int>(whole(entry, "level", -99, 999)), text(entry, "name"),
                                    number(entry, "height")});
    }
    // A building needs at least one floor, while an empty beacon list further down is accepted.
    if (geography.floors.empty()) throw BadGeography("\"floors\" is empty");
    const json& beacons = member(root, "beacons");
    geography.proximityUuid = text(beacons, "proximityUuid");
    // Static, so the pattern is compiled once, on first use. regex_match needs the whole text to
    // fit, so a UUID with braces or trailing characters is refused.
    static const std::regex uuid("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    if (!std::regex_match(geography.proximityUuid, uuid)) throw BadGeography("\"proximityUuid\" is not a UUID");
    for (const json& entry : list(beacons, "identifiers")) {
        geography.beacons.push_back(
            {static_cast<int>(whole(entry, "major", 0, 65535)), static_cast<int>(whole(entry, "minor", 0, 65535))});
    }
    return geography;
}

// Throws when the file does not open, and json::parse throws on malformed content. readGeography
// wraps both errors with its own message; cloudPathGraphOf lets them through as they are.
json readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::stringstream content;
    content << in.rdbuf();
    return json::parse(content.str());
}

}  // namespace

BuildingGeography readGeography(const std::filesystem::path& file) {
    try {
        // The parsed document is a temporary that lives until this full expression ends. That is
        // long enough, since parseGeography copies every text and number out of it.
        return parseGeography(readJsonFile(file));
    } catch (const std::exception& failure) {
        throw std::runtime_error("building geography " + file.string() + ": " + failure.what());
    }
}

// Writes the record as it stands, without the parser's checks, so a record outside its limits is
// stored here and refused by the next readGeography.
void writeGeography(const std::filesystem::path& file, const BuildingGeography& geography) {
    json floors = json::array();
    for (const auto& floor : geography.floors) {
        floors.push_back({{"id", floor.id}, {"level", floor.level}, {"name", floor.name}, {"height", floor.height}});
    }
    // Starts as an explicit array so that a building without beacons is written as [] and not as
    // null, which list() would refuse on reading.
    json identifiers = json::array();
    for (const auto& beacon : geography.beacons)
        identifiers.push_back({{"major", beacon.major}, {"minor", beacon.minor}});
    const json root = {
        {"identifier", geography.identifier},
        {"name", geography.name},
        {"outline",
         {{"center", {{"lat", geography.latitude}, {"lng", geography.longitude}}},
          {"width", geography.width},
          {"length", geography.length},
          {"rotation", geography.rotation}}},
        {"floors", floors},
        {"beacons", {{"proximityUuid", geography.proximityUuid}, {"identifiers", identifiers}}},
    };
    std::ofstream out(file);
    out << root.dump(2) << '\n';
    // One test after the write covers a failed opening as well, since output to a failed stream
    // does nothing and leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

double cloudRotationOf(const SampleBuilding& sample) {
    // std::remainder brings the angle into -pi to pi. An orientation of 0 gives about -1.571; one
    // of 6.0 gives 4.429 before wrapping and about -1.854 after it.
    return std::remainder(static_cast<double>(sample.orientation) - std::numbers::pi / 2, 2 * std::numbers::pi);
}

BuildingGeography geographyOf(const SampleBuilding& sample, const std::string& identifier,
                              const std::string& proximityUuid) {
    BuildingGeography geography;
    geography.identifier = identifier;
    geography.name = "Sample Terminal";
    // The middle of the rectangle in model metres, converted to a coordinate. The sample's height
    // is its size along y, which the geography calls length.
    const GeoPoint center = geographicOf(sample, sample.width / 2, sample.height / 2);
    geography.latitude = center.latitude;
    geography.longitude = center.longitude;
    geography.width = sample.width;
    geography.length = sample.height;
    geography.rotation = cloudRotationOf(sample);
    // floorIds and levelHeights run in parallel, so levelHeights needs an entry for each floor.
    // The position in the list becomes the level: the first floor is level 0, named "Level 0".
    for (std::size_t index = 0; index < sample.floorIds.size(); ++index) {
        geography.floors.push_back({sample.floorIds[index].value(), static_cast<int>(index),
                                    "Level " + std::to_string(index), sample.levelHeights[index]});
    }
    geography.proximityUuid = proximityUuid;
    for (const SampleTransmitter& beacon : sample.beacons) geography.beacons.push_back({beacon.major, beacon.minor});
    return geography;
}

// The sorted map makes the order of entries independent of the order in which the file system
// lists them. Folders get no entry of their own, so an empty one leaves no trace.
std::map<std::string, std::string> readFolderEntries(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        // Binary mode keeps the bytes as stored on platforms that translate line ends in text
        // mode.
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        // generic_string() writes "/" as the separator on every platform; makeSampleModelArchive
        // splits the keys at that character.
        entries[std::filesystem::relative(item.path(), folder).generic_string()] = content.str();
    }
    return entries;
}

// Works in two passes, because a link names its ends only by id: the nodes are copied first and
// the ids of stairs noted, then each link is judged against those ids.
json cloudPathGraphOf(const std::filesystem::path& modelFolder) {
    json graph = {{"nodes", json::array()}, {"links", json::array()}};
    const std::filesystem::path file = modelFolder / "paths.json";
    if (!std::filesystem::is_regular_file(file)) return graph;
    const json enginePaths = readJsonFile(file);
    json stairs = json::array();
    for (const json& node : enginePaths.value("nodes", json::array())) {
        // Each node must have these four keys, as operator[] on a const json does not handle a
        // missing one. The values are copied as JSON, so ids keep their type.
        graph["nodes"].push_back(
            {{"id", node["id"]}, {"floor_id", node["floor_id"]}, {"x", node["x"]}, {"y", node["y"]}});
        if (node.value("kind", "") == "stairs") stairs.push_back(node["id"]);
    }
    for (const json& link : enginePaths.value("links", json::array())) {
        // Both ends must be stairs. With stairs nodes 5 and 9, the link 5-9 gets accessible 0,
        // while a link from 5 to a corridor node 6 keeps 1. Ids compare as JSON values, so the
        // number 5 does not match the text "5".
        const bool stairsLink = std::find(stairs.begin(), stairs.end(), link["source"]) != stairs.end() &&
                                std::find(stairs.begin(), stairs.end(), link["target"]) != stairs.end();
        graph["links"].push_back({{"source", link["source"]},
                                  {"target", link["target"]},
                                  {"accessible", stairsLink ? 0 : 1},
                                  {"origin", "both"}});
    }
    return graph;
}

CloudDataset makeModelFolderDataset(const std::filesystem::path& modelFolder, const BuildingGeography& geography) {
    if (!std::filesystem::is_directory(modelFolder)) {
        throw std::runtime_error("model folder " + modelFolder.string() + " is not a folder");
    }
    // Checked before anything is built, so a geography that does not belong to this folder fails
    // at once with the id of the first floor it lacks.
    for (const auto& floor : geography.floors) {
        if (!std::filesystem::is_directory(modelFolder / std::to_string(floor.id))) {
            throw std::runtime_error("model folder " + modelFolder.string() + " has no floor " +
                                     std::to_string(floor.id));
        }
    }
    CloudDataset dataset = makeSmallDataset();  // categories, icons and organization
    dataset.buildings.clear();

    const std::string& id = geography.identifier;
    CloudBuilding building;
    building.identifier = id;
    building.record = {
        {"id", std::stoll(id)},
        {"created_at", kCreated},
        {"updated_at", kModelUpdated},
        {"custom_fields", json::array({{{"key", "use_gps"}, {"value", "true"}},
                                       {{"key", "beacons_uuids"}, {"value", geography.proximityUuid}}})},
        {"name", geography.name},
        {"user_uuid", "b7c1b1d2-0000-4000-8000-000000000003"},
        {"info", nullptr},
        {"location", {{"lat", geography.latitude}, {"lng", geography.longitude}}},
        {"dimensions", {{"length", geography.length}, {"width", geography.width}}},
        {"picture_url", nullptr},
        {"picture_thumb_url", nullptr},
        {"description", "A model folder served by the loopback cloud"},
        {"rotation", geography.rotation},
        {"server_url", std::string(kBaseUrlMarker) + "/positioning"},
        {"calibration_model", {{"id", 1}, {"download", modelDownloadPath(id)}, {"updated_at", kModelUpdated}}},
    };
    // At least one pixel each way: a width of 0.3 metres rounds to 0 and is raised to 1, while 120
    // metres gives 120 pixels.
    const int planWidth = std::max(1, static_cast<int>(std::lround(geography.width * kPlanScale)));
    const int planHeight = std::max(1, static_cast<int>(std::lround(geography.length * kPlanScale)));
    for (const auto& floor : geography.floors) {
        const std::string floorId = std::to_string(floor.id);
        building.floors.push_back(
            {{"id", floor.id},
             {"project_id", std::stoll(id)},
             {"created_at", kCreated},
             {"updated_at", kCreated},
             {"custom_fields", json::array()},
             {"level", floor.level},
             {"floor", floor.level},
             {"name", floor.name},
             {"level_height", floor.height},
             {"maps", {{"scale", kPlanScale}, {"map_url", std::string(kBaseUrlMarker) + floorPlanPath(id, floorId)}}}});
        // Keyed by the same id text that floorPlanPath puts into map_url above, so the address and
        // the stored image stay paired.
        building.floorPlans[floorId] = makeGreyPng(planWidth, planHeight, kPlanGrey);
    }
    building.paths = cloudPathGraphOf(modelFolder);
    for (const auto& beacon : geography.beacons) {
        // Joins the two numbers into one identifier: major 1 and minor 2 give "10002".
        building.accessPoints.push_back(std::to_string(static_cast<std::int64_t>(beacon.major) * 10000 + beacon.minor));
    }
    // Packs everything below the folder with its relative paths, including paths.json, whose
    // converted form is already in building.paths.
    building.modelArchive = zipEntries(readFolderEntries(modelFolder));
    dataset.buildings.push_back(std::move(building));
    return dataset;
}

}  // namespace fixture
