/*
 * Moves location forms and their place between memory and JSON bytes, and reads a stored copy back
 * from the user defaults. A place that cannot be written or read fails the whole form instead of
 * being left out. Failures come back as none in both directions: the JSON parser runs without
 * exceptions, and those thrown while writing are caught.
 */
#include "Model/Other Models/FormRecords.h"

#include <cmath>

#include "Model/_Poi.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa::Form {
namespace {

using nlohmann::json;

// Integers count as numbers, so a latitude written as 41 reads as 41.0, while the text "41" gives
// none.
std::optional<double> numberAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// A number written as 3.0 is a float to the library and gives none; ids are not rounded or
// truncated.
std::optional<std::int64_t> integerAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

std::optional<std::string> textAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

Position Position::withPoi(const _Poi& poi, double now) {
    // The values fill Position by order, not by name: exchanging lon and lat here or in the struct
    // would still compile.
    return {poi.idPoi(), poi.pat_nombre().value_or(""), poi.lon(), poi.lat(), poi.level(), poi.building(), now};
}

Position Position::startWithUserLocation(const InLocation& location, double now) {
    return {std::nullopt,
            platform::localized("My current location"),
            location.lon,
            location.lat,
            location.floorLevel.value_or(0),
            location.buildingID.value_or(0),
            now};
}

std::optional<json> Position::toJson() const {
    // JSON has no NaN or infinity. The library would write null for them, and fromJson would then
    // refuse the place.
    if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(timeStamp)) return std::nullopt;
    json object{{"name", name},          {"lon", lon}, {"lat", lat}, {"levelId", levelId}, {"buildingId", buildingId},
                {"timeStamp", timeStamp}};
    if (idPoi) object["idPoi"] = *idPoi;
    return object;
}

std::optional<Position> Position::fromJson(const json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto name = textAt(object, "name");
    const auto lon = numberAt(object, "lon");
    const auto lat = numberAt(object, "lat");
    const auto levelId = integerAt(object, "levelId");
    const auto buildingId = integerAt(object, "buildingId");
    const auto timeStamp = numberAt(object, "timeStamp");
    if (!name || !lon || !lat || !levelId || !buildingId || !timeStamp) return std::nullopt;
    std::optional<std::int64_t> idPoi;
    // A missing idPoi means the place is no stored POI, but one that is present and not an
    // integer, null included, refuses the place.
    if (object.contains("idPoi")) {
        idPoi = integerAt(object, "idPoi");
        if (!idPoi) return std::nullopt;
    }
    return Position{idPoi, *name, *lon, *lat, *levelId, *buildingId, *timeStamp};
}

std::optional<std::vector<std::uint8_t>> SavedLocationForm::encode() const {
    json object{{"texts", json::array()}};
    // An absent text keeps its slot, so "A12" followed by none becomes ["A12", null] and later
    // entries do not shift.
    for (const auto& text : texts) object["texts"].push_back(text ? json(*text) : json(nullptr));
    if (position) {
        auto place = position->toJson();
        if (!place) return std::nullopt;
        object["position"] = std::move(*place);
    }
    if (icao) object["icao"] = *icao;
    if (airportName) object["airportName"] = *airportName;
    // The assignments above accept any bytes; invalid UTF-8 is noticed in dump(), which throws.
    try {
        const std::string text = object.dump();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    } catch (const json::exception&) {  // a text that is not UTF-8
        return std::nullopt;
    }
}

std::optional<SavedLocationForm> SavedLocationForm::decode(const std::vector<std::uint8_t>& data) {
    // The final false turns parse exceptions off. Bad input gives a discarded value, which
    // is_object() rejects along with arrays and plain values.
    const json object = json::parse(data.begin(), data.end(), nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const auto texts = object.find("texts");
    if (texts == object.end() || !texts->is_array()) return std::nullopt;
    SavedLocationForm copy;
    for (const auto& text : *texts) {
        if (text.is_null()) {
            copy.texts.emplace_back();
        } else if (text.is_string()) {
            copy.texts.emplace_back(text.get<std::string>());
        } else {
            return std::nullopt;
        }
    }
    if (object.contains("position")) {
        // The const operator[] must not be given a missing key, which the contains() test rules
        // out.
        copy.position = Position::fromJson(object["position"]);
        if (!copy.position) return std::nullopt;
    }
    // Pairing each key with a pointer to its field gives both texts one rule: missing is fine,
    // present but not text refuses the copy.
    for (auto [key, field] : {std::pair{"icao", &copy.icao}, std::pair{"airportName", &copy.airportName}}) {
        if (!object.contains(key)) continue;
        *field = textAt(object, key);
        if (!*field) return std::nullopt;
    }
    return copy;
}

std::optional<SavedLocationForm> SavedLocationForm::stored(const std::string& key) {
    const auto data = platform::UserDefaults::standard().data(key);
    return data ? decode(*data) : std::nullopt;
}

}  // namespace palvexa::Form
