/*
 * Builds the sample data that the fixture server answers with, and the binary parts inside it.
 * makeSmallDataset fills one building as JSON and uses the same ids throughout: floor 201, for
 * example, appears in the POIs, events, path nodes, geofences, plan link and model archive. Plan
 * and icon images come from makeGreyPng, which assembles the PNG chunks in memory with zlib, and
 * the archive comes from zipEntries. The two path functions give the links written into the JSON,
 * and these must agree with the routes the server installs. Nothing is cached, so a caller may
 * change the dataset it gets.
 */
#include "CloudDataset.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/foundation/ZipArchive.h"

namespace fixture {

using nlohmann::json;

// An empty result from archiveBytes becomes an exception carrying its error text, so a broken
// setup stops here and not later, when a client downloads the archive. Since the entries are a
// map, two entries cannot share a name.
std::string zipEntries(const std::map<std::string, std::string>& entries) {
    platform::Error error;
    auto bytes = platform::zip::archiveBytes(entries, &error);
    if (!bytes) throw std::runtime_error(error.localizedDescription());
    return *bytes;
}

// The server's download route takes only digits as the building id, so another kind of id gives a
// link that no route answers.
std::string modelDownloadPath(const std::string& buildingId) {
    return "/api/v1/projects/" + buildingId + "/calibration_model/download";
}

// The server parses both ids back out of this path and looks the image up in floorPlans by the
// floor id. A change to the shape needs the same change in the route's pattern.
std::string floorPlanPath(const std::string& buildingId, const std::string& floorId) {
    return "/maps/" + buildingId + "/floor-" + floorId + ".png";
}

namespace {

// Takes the highest byte first, whatever the byte order of the machine: a width of 12 is appended
// as 00 00 00 0c.
void appendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// A PNG chunk is length, type, data and checksum. The length counts the data alone, while the CRC
// covers type and data together, which is why both are joined in typed first. An empty IEND
// therefore has length 0 and still takes 12 bytes. The type must have four characters, as exactly
// four are read from it.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png += typed;
    appendBigEndian(png, static_cast<uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// Gives a JSON array of objects, each with a "key" and a "value" member. It stays an array when
// there is only one pair.
json customFields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    json list = json::array();
    for (const auto& [key, value] : pairs) list.push_back({{"key", key}, {"value", value}});
    return list;
}

// The two stamps are written differently, one with a zone offset and one in UTC. Read correctly,
// the first is 08:30 UTC, so a reader that drops the offset is an hour out.
const char* kCreated = "2024-02-01T09:30:00.000+01:00";
const char* kUpdated = "2024-03-05T12:00:00.000Z";

}  // namespace

// Widens both sides before multiplying, so the pixel count is computed in size_t and not in int,
// then passes a uniform image to the overload below.
std::string makeGreyPng(int width, int height, unsigned char grey) {
    return makeGreyPng(width, height,
                       std::string(static_cast<size_t>(width) * static_cast<size_t>(height), static_cast<char>(grey)));
}

// pixels must hold width times height bytes, with row r starting at r * width. If a row starts
// beyond the end of the text, append throws std::out_of_range.
std::string makeGreyPng(int width, int height, const std::string& pixels) {
    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // The explicit length is needed because the text holds zero bytes, at which a plain literal
    // would end. With the two sizes before it, the header has the 13 bytes that IHDR requires.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit greyscale, no interlace
    std::string raw;
    for (int row = 0; row < height; ++row) {
        // PNG puts a filter byte before each row, so a 12 by 6 image gives 6 * 13 = 78 bytes to
        // compress.
        raw.push_back('\0');  // no filter
        raw.append(pixels, static_cast<size_t>(row) * static_cast<size_t>(width), static_cast<size_t>(width));
    }
    // compressBound gives the worst-case size for the buffer. compress then overwrites packedSize
    // with the size really used, and the resize below cuts off the unused tail, which must not get
    // into the IDAT chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

CloudDataset makeSmallDataset() {
    CloudDataset dataset;
    CloudBuilding building;
    building.identifier = "101";
    building.record = {
        {"id", 101},
        {"created_at", kCreated},
        {"updated_at", kUpdated},
        {"custom_fields", customFields({{"use_gps", "true"}, {"terminal", "T1"}})},
        {"name", "Small Terminal"},
        {"user_uuid", "b7c1b1d2-0000-4000-8000-000000000001"},
        {"info", "<p>Small terminal</p>"},
        {"location", {{"lat", 43.30125}, {"lng", -2.91056}}},
        {"dimensions", {{"length", 60.0}, {"width", 120.0}}},
        {"picture_url", nullptr},
        {"picture_thumb_url", nullptr},
        {"description", "Airport road 1"},
        {"rotation", 0.25},
        {"server_url", std::string(kBaseUrlMarker) + "/positioning"},
        {"calibration_model",
         {{"id", 9001}, {"download", modelDownloadPath("101")}, {"updated_at", "2024-03-05T12:00:00.000Z"}}},
    };
    // Level 0 becomes floor 201 at height 0 with grey 200, and level 1 becomes floor 202 at height
    // 5 with grey 160, so the two plans can be told apart by their pixels. The id is a number in
    // the floor record but text in the link and as the key of floorPlans.
    for (int level = 0; level < 2; ++level) {
        std::string floorId = std::to_string(201 + level);
        building.floors.push_back(
            {{"id", 201 + level},
             {"project_id", 101},
             {"created_at", kCreated},
             {"updated_at", kUpdated},
             {"custom_fields", json::array()},
             {"level", level},
             {"floor", level},
             {"name", "Level " + std::to_string(level)},
             {"level_height", 5.0 * level},
             {"maps", {{"scale", 10.0}, {"map_url", std::string(kBaseUrlMarker) + floorPlanPath("101", floorId)}}}});
        building.floorPlans[floorId] = makeGreyPng(12, 6, static_cast<unsigned char>(200 - 40 * level));
    }
    // The first POI has all its members filled. The second has null for updated_at, info and
    // radius and no custom fields, so a reader has to cope with both forms.
    building.indoorPois = json::array({
        {{"id", 301},
         {"building_id", 101},
         {"name", "Gate A1"},
         {"category_id", 1},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"info", "Boarding gate"},
         {"custom_fields", customFields({{"gate", "A1"}})},
         {"radius", 3},
         {"position", {{"floor_id", 201}, {"x", 20.5}, {"y", 10.25}, {"lat", 43.3013}, {"lng", -2.9104}}}},
        {{"id", 302},
         {"building_id", 101},
         {"name", "Cafe"},
         {"category_id", 2},
         {"created_at", kCreated},
         {"updated_at", nullptr},
         {"info", nullptr},
         {"custom_fields", json::array()},
         {"radius", nullptr},
         {"position", {{"floor_id", 202}, {"x", 60.0}, {"y", 30.0}, {"lat", 43.3015}, {"lng", -2.9100}}}},
    });
    building.outdoorPois = json::array({
        {{"id", 351},
         {"building_id", 101},
         {"name", "Parking P1"},
         {"category_id", 3},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"custom_fields", json::array()},
         {"location", {{"lat", 43.3001}, {"lng", -2.9120}}}},
    });
    building.events = json::array({
        {{"id", 401},
         {"project_id", 101},
         {"name", "Welcome"},
         {"info", "Hello"},
         {"custom_fields", customFields({{"lang", "en"}})},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"url", "https://example.invalid/welcome"},
         {"position", {{"radius", 5}, {"floor_id", 201}, {"x", 10}, {"y", 10}, {"lat", 43.3012}, {"lng", -2.9105}}},
         {"conversion_area", nullptr}},
    });
    // The nodes form one chain, 1-2-3-4. Nodes 2 and 3 have the same x and y on floors 201 and
    // 202, so their link is the change of floor.
    building.paths = {
        {"nodes", json::array({{{"id", 1}, {"floor_id", 201}, {"x", 10.0}, {"y", 10.0}},
                               {{"id", 2}, {"floor_id", 201}, {"x", 50.0}, {"y", 10.0}},
                               {{"id", 3}, {"floor_id", 202}, {"x", 50.0}, {"y", 10.0}},
                               {{"id", 4}, {"floor_id", 202}, {"x", 50.0}, {"y", 40.0}}})},
        {"links", json::array({{{"source", 1}, {"target", 2}, {"accessible", 1}, {"origin", 0}},
                               {{"source", 2}, {"target", 3}, {"accessible", 1}, {"origin", 0}},
                               {{"source", 3}, {"target", 4}, {"accessible", 1}, {"origin", 0}}})},
    };
    // Here building_id and floor_id are text, whereas POIs and events hold them as numbers.
    building.geofences = json::array({
        {{"id", "gf-1"},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"custom_fields", json::array()},
         {"name", "Security"},
         {"code", "SEC"},
         {"building_id", "101"},
         {"info", "Security control"},
         {"floor_id", "201"},
         {"geometric", json::array({{43.3012, -2.9106}, {43.3014, -2.9106}, {43.3014, -2.9103}})}},
    });
    building.realtimeFeatures = json::array({
        {{"id", "device-7"},
         {"geometry", {{"coordinates", {43.3013, -2.9104}}}},
         {"properties",
          {{"yaw", 1.5},
           {"local_coordinates", {20.0, 10.0}},
           {"floor_id", 201},
           {"level_height", 0.0},
           {"time", "2024-03-05T10:00:00.000Z"}}}},
    });
    // The same three numbers are listed in ble_AP.data in the archive below, so keep both lists in
    // step.
    building.accessPoints = {"10001", "10002", "20001"};
    // Floors as "id:folder" lines; the model store writes the generation itself.
    building.modelArchive =
        zipEntries({{"floorInfo.txt", "201:201\n202:202\n"}, {"ble_AP.data", "10001 , 10002 , 20001 ,"}});
    dataset.buildings.push_back(std::move(building));

    dataset.categories = json::array({
        {{"id", 1},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"public", true},
         {"icon_url", "/icons/gate.png"},
         {"selected_icon_url", "/icons/gate-selected.png"},
         {"code", "GATE"},
         {"name_en", "Gates"},
         {"name_es", "Puertas"}},
        {{"id", 2},
         {"created_at", kCreated},
         {"updated_at", kUpdated},
         {"public", false},
         {"icon_url", "/icons/food.png"},
         {"selected_icon_url", "/icons/food-selected.png"},
         {"code", "FOOD"},
         {"name_en", "Food"},
         {"name_es", "Comida"}},
    });
    // The keys are the icon paths named by the categories above. The server looks up the whole
    // request path, so the leading "/icons/" is part of the key.
    for (const char* icon :
         {"/icons/gate.png", "/icons/gate-selected.png", "/icons/food.png", "/icons/food-selected.png"}) {
        dataset.files[icon] = makeGreyPng(4, 4, 90);
    }
    dataset.organization = {
        {"id", 1},
        {"created_at", kCreated},
        {"updated_at", kUpdated},
        {"custom_fields", json::array()},
        {"organization_name", "Sample Airports"},
        {"organization_uuid", "0e6f4a52-0000-4000-8000-0000000000aa"},
        {"colors",
         {{"primary", "#0044aa"},
          {"secondary", "#888888"},
          {"success", "#00aa44"},
          {"warning", "#ffaa00"},
          {"danger", "#cc0000"},
          {"info", "#0088cc"},
          {"default", "#ffffff"}}},
        {"logo_path", nullptr},
    };
    return dataset;
}

}  // namespace fixture
