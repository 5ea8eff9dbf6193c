// Fuzz target of the read API's strict answer decoders: the first byte picks the decoder (categories,
// element points, geofences, airport buildings), the rest is the answer body.
#include <string>

#include "FuzzDriver.h"
#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Network/ServerObjects/ServerGeofence.h"

namespace {

// The values double as the selector byte and run from zero without gaps, so kDecoderCount is 4 and
// serves as the divisor in the switch below. A new decoder goes before kDecoderCount and needs its
// own case, since default would otherwise take it.
enum Decoder : std::uint8_t { kCategories, kElements, kGeofences, kAirport, kDecoderCount };

// The braces make a vector of one element holding the selector; the body's bytes follow it
// unchanged.
std::vector<std::uint8_t> input(Decoder decoder, const std::string& body) {
    std::vector<std::uint8_t> bytes{decoder};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace

// Building each seed through input() keeps the selector byte right. The airport seed covers a
// geofence that is an object, one that is null and one left out; the first category seed has
// featured_order once and omits it once.
std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // One well-formed answer for each decoder, with optional members present and null.
    return {
        input(kCategories, R"([{"name":"Parking","featured":true,"id":1,"subcategories":[{"name":"P1","id":10}]},)"
                           R"({"name":"Shops","featured":false,"featured_order":2,"id":8.0,"subcategories":[]}])"),
        input(kElements, R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
                         R"("coordinates":[-3.5,40.4,3]},"properties":{"id":"12","priority":1,"building":2,"level":3,)"
                         R"("subcategories":[5]}}]})"),
        input(kGeofences,
              R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"id":7,"name":"Gate B",)"
              R"("building":1,"level":2,"category":"info","poi_id":"33","message":"Hi","rules":[{"id":"a",)"
              R"("value":"once"},{"id":"b","value":"always"}],"time_period":{"date":["2026-01-01"],)"
              R"("time":["08:00:00","20:00:00","x"]}},"geometry":{"type":"MultiPolygon",)"
              R"("coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]],"bbox":[0,0,1,1]}}]})"),
        input(kAirport,
              R"({"icao_code":"LEMD","buildings":[{"id":"1","orbena_id":"k","levels":{"0":"10"},"geofence":)"
              R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,1],[0,0]]]]}},)"
              R"({"id":"2","orbena_id":"k","levels":{},"geofence":null},{"id":"3","orbena_id":"k","levels":{}}]})"),
        // Numbers at the ends of the double range and beyond it, so mutation moves across the edge.
        input(kCategories, R"([{"name":"P","featured":true,"id":1.7976931348623157e308,"subcategories":[]},)"
                           R"({"name":"Q","featured":true,"id":1e400,"subcategories":[]}])"),
        input(kElements, R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
                         R"("coordinates":[-1.7976931348623157e308,4.9e-324,-1e999]},"properties":{"id":"12",)"
                         R"("priority":1,"building":2,"level":3,"subcategories":[5]}}]})"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no selector, and size - 1 below would wrap around.
    if (size == 0) return 0;
    // A one-byte input gives an empty body, which still reaches the decoder.
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only DecodingError counts as a refusal. Another exception leaves this function, so the
    // fuzzer reports it as a finding.
    try {
        // The remainder maps every byte value to a decoder, so no mutated selector is wasted: 6 %
        // 4 is 2, the geofences.
        switch (data[0] % kDecoderCount) {
            case kCategories:
                palvexa::ServerCategory::decodeList(body);
                break;
            case kElements:
                palvexa::ServerElements::decode(body);
                break;
            case kGeofences:
                palvexa::ServerGeofence::decode(body);
                break;
            // Remainder 3, kAirport, is the one value left for this branch.
            default:
                palvexa::LitleAirportServiceResult::decode(body);
                break;
        }
    } catch (const palvexa::DecodingError&) {
        // The decoders' one way to refuse an answer.
    }
    // The decoded values are dropped: a run checks that decoding ends normally or with a refusal,
    // not what it yields.
    return 0;
}
