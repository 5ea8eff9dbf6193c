// Fuzz target of the kit's cloud JSON parser: every input is one answer body, read the way each
// operation reads its answer (buildings, floors, POIs, graph, events, building information,
// categories, realtime users, geofences, access points, organization, token), and the buildings'
// custom fields read into positioning settings.
#include <string>

#include "Communication/OBNNetworkManager.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "APIModels/OBNInternalBuilding.h"
#include "DebugTool/OBNConsole.h"
#include "FuzzDriver.h"
#include "NetworkRest/WKRParser.h"

namespace {

// Copies exactly the characters of the text; no terminating zero becomes part of the seed.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// The seeds give the fuzzer well-formed bodies to mutate, so that it reaches the member readers
// without first having to discover JSON and the key names. Several also hold members of an
// unexpected kind, such as a string among the nodes, a number as a name, a null custom field key,
// or a one-number point in a geofence, which lead into the branches for skipped or converted
// values.
std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // One small answer of each kind the cloud sends, with the members the parser reads.
    const char* answers[] = {
        R"([{"id": 7, "name": "T1", "user_uuid": null, "location": {"lat": 43.5, "lng": -2.25},
            "dimensions": {"length": 60, "width": 120.5}, "rotation": 0.5, "created_at": "2024-03-05T12:00:00.000Z",
            "custom_fields": [{"key": "a", "value": "1"}, {"key": null, "value": "x"}, {"key": "n", "value": 5}],
            "server_url": "https://positioning.cloud.test",
            "calibration_model": {"id": 12, "download": "/api/v1/m.zip", "updated_at": "2024-03-05T12:00:00.000+01:00"}}])",
        R"([{"id": 5, "project_id": "7", "name": 2, "floor": 1, "level": 2.7, "level_height": 4.5,
            "maps": {"scale": 10, "map_url": "https://cloud.test/f.png"}}])",
        R"([{"id": 1, "building_id": 7, "category_id": 3, "radius": 2.5, "name": "Gate A",
            "position": {"floor_id": 10, "x": 1.5, "y": 2.5, "lat": 43.1, "lng": -2.1},
            "location": {"lat": 43.2, "lng": -2.2}, "custom_fields": []}])",
        R"({"nodes": [{"id": 1, "floor_id": 10, "x": 1.5, "y": 2}, "junk"],
            "links": [{"source": 1, "target": 2, "accessible": 0, "origin": "source"}]})",
        R"([{"id": 1, "project_id": 7, "custom_fields": [], "position": {"radius": 3, "floor_id": 10, "x": 1, "y": 1},
            "conversion_area": {"radius": 4, "floor_id": 10, "georeferences": {"lat": 43.1, "lng": -2.5},
              "cartesians": {"x": 1.25, "y": 2.5}, "topleft": {"x": 0, "y": 10}, "topright": {"x": 10, "y": 10},
              "bottomleft": {"x": 0, "y": 0}, "bottomright": {"x": 10, "y": 0}}}])",
        R"({"id": 7, "floors": [{"id": 1, "level": 0}], "indoor_pois": [{"id": 2, "building_id": 7}],
            "outdoor_pois": [], "events": [], "paths": {"nodes": [{"id": 1, "floor_id": 1, "x": 1, "y": 2}], "links": []},
            "geofences": [{"id": "g", "geometric": [[1.0, 2.0]]}],
            "calibration_model": {"id": 3, "download": "/m.zip", "updated_at": "2024-03-05T12:00:00.000Z"}})",
        R"([{"id": 1, "public": true, "icon_url": "/i.png", "selected_icon_url": null, "code": "GATE",
            "name_en": "Gates", "name_es": "Puertas"}])",
        R"({"features": [{"id": "d1", "geometry": {"coordinates": [43.5, -2.5]},
            "properties": {"yaw": 1.25, "local_coordinates": [1.5, 2.5], "floor_id": 201, "level_height": 5,
              "time": "2020-01-01T10:00:00.000Z"}}]})",
        R"({"data": [{"id": "g1", "building_id": 7, "name": "N", "info": "I", "floor_id": "F",
            "geometric": [[1.5, 2.5], [3.5], "x", [4.5, 5.5]]}]})",
        R"([{"building_id": 7, "sensors": {"ble": {"aps": {"1": 0, "2": 0}}}}])",
        R"({"id": 1, "organization_name": "Airports", "organization_uuid": "u-1",
            "colors": {"primary": "#111", "default": "#fff"}, "logo_path": null})",
        R"({"access_token": "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJzIiwiZW1haWwiOiJlQHgudGVzdCIsIm9yZ2FuaXphdGlvbl91dWlkIjoib3JnIiwiaWF0IjoxMDAsImV4cCI6MzcwMH0.c2ln"})",
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    // Each literal is read up to its terminating zero, so a seed added here cannot contain a zero
    // byte in its text.
    for (const char* answer : answers) seeds.push_back(bytesOf(answer));
    return seeds;
}

// Called once per input in the same process, so the log sink is replaced only on the first call,
// through the initializer of a static. The comma expression calls setSink and then yields true,
// merely to give that static a value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bodies that are no JSON are logged; here that would only be noise.
    static const bool quiet = (OBNConsole::setSink([](const std::string&) {}), true);
    (void)quiet;
    // The body is bounded by the pointer pair, since fuzzer data has no terminating zero and may
    // be empty. One parser serves all the reads below, so each operation sees the same body,
    // whatever kind of answer it resembles.
    const WKRParser parser(WKRData(data, data + size));
    // Walks the operation codes as plain integers, both ends included. An operation whose code
    // lies outside this range is not exercised, so the bounds need adjusting when one is added
    // before the first or after the last. The results are dropped, because the target only looks
    // for inputs that make a reader misbehave.
    for (std::int64_t operation = kWKROperationBuildings; operation <= kWKROperationMetadata; ++operation) {
        OBNNetworkManager::parseForDataType(operation, parser);
    }
    // A building's custom fields become positioning settings; read them as the kit does.
    const auto floors = parser.fromFloors().value_or(OBNCustomFieldsReader::Floors{});
    // A body that does not read as buildings yields an empty list, and the loop is skipped.
    // value_or returns the list by value, and the range-for keeps that temporary alive until the
    // loop ends.
    for (const auto& internal : parser.fromInternalBuildings().value_or(WKRList<OBNInternalBuilding>{})) {
        // Both the list entry and the building inside it may be null, so each is tested before the
        // readers below dereference the building.
        const auto building = internal ? internal->building : nullptr;
        if (!building) continue;
        OBNCustomFieldsReader::readCFUseGpsWithBuilding(*building);
        OBNCustomFieldsReader::readCFUseBleFloorClassifierWithBuilding(*building);
        // The floors were read from this same input before the loop. When the body holds no floor
        // list the reader gets an empty one, so the lookup also runs without any floor to find.
        OBNCustomFieldsReader::readCFGpsDefaultFloorIdWithBuilding(building.get(), floors);
        OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(*building);
    }
    // Zero tells libFuzzer that the input was processed normally and may be kept in its corpus,
    // even if the parser could make nothing of it.
    return 0;
}
