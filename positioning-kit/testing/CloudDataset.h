#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace fixture {

// Texts in the dataset may hold this marker; the server replaces it with its own base address
// when it answers, so absolute links (floor plans) point back at it whatever port it got.
inline constexpr const char* kBaseUrlMarker = "${BASE_URL}";

// One building of the kit cloud, as JSON members of its answers plus the files behind its links.
struct CloudBuilding {
    std::string identifier;  // digits only
    nlohmann::json record;   // the building object of "projects"
    nlohmann::json floors = nlohmann::json::array();
    nlohmann::json indoorPois = nlohmann::json::array();
    nlohmann::json outdoorPois = nlohmann::json::array();
    nlohmann::json events = nlohmann::json::array();
    nlohmann::json paths = nlohmann::json::object();
    nlohmann::json geofences = nlohmann::json::array();
    nlohmann::json realtimeFeatures = nlohmann::json::array();
    std::string realtimeAnswerText;                 // when not empty, the realtime answer as it stands (not JSON)
    std::vector<std::string> accessPoints;          // beacon numbers as decimal text
    std::string modelArchive;                       // zip bytes behind the calibration model's link
    std::map<std::string, std::string> floorPlans;  // floor id -> image bytes
};

// Everything the fixture server answers.
struct CloudDataset {
    std::vector<CloudBuilding> buildings;
    nlohmann::json categories = nlohmann::json::array();
    std::map<std::string, std::string> files;  // path below the base address -> bytes (icons)
    nlohmann::json organization = nlohmann::json::object();
};

// The link under which a building's model archive is served (it carries the "/api/v1" segment,
// as the cloud's links do).
std::string modelDownloadPath(const std::string& buildingId);
// The path of a floor's plan image below the base address.
std::string floorPlanPath(const std::string& buildingId, const std::string& floorId);

// A small hand-made account: one building with two floors, POIs, events, a path graph,
// geofences, a tiny model archive and access points; enough for protocol tests.
CloudDataset makeSmallDataset();

// Zip bytes holding the given entries (name inside the archive -> bytes); throws when they cannot be written.
std::string zipEntries(const std::map<std::string, std::string>& entries);

// A valid 8-bit greyscale PNG: one grey level, or one byte per pixel row by row.
std::string makeGreyPng(int width, int height, unsigned char grey);
std::string makeGreyPng(int width, int height, const std::string& pixels);

}  // namespace fixture
