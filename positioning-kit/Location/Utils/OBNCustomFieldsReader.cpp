/*
 * Reads a building's optional text fields and falls back to a default when one is absent. Flags
 * default to true, the GPS floor to one picked from the floor list, and the beacon filters to
 * none. Nothing is kept between calls, and the floor identifier stays text until the last step,
 * where it becomes a number.
 */
#include "Location/Utils/OBNCustomFieldsReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Gives none both when the building has no custom fields at all and when it lacks this one.
std::optional<std::string> customField(const OBNBuilding& building, const std::string& name) {
    if (!building.customFields) return std::nullopt;
    auto found = building.customFields->find(name);
    if (found == building.customFields->end()) return std::nullopt;
    return found->second;
}

// A missing field or any text but "false" (in any letter case) reads as true.
bool flagField(const OBNBuilding& building, const std::string& name) {
    auto value = customField(building, name);
    if (!value) return true;
    std::string lowered = *value;
    // Characters pass through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "FALSE" switches the flag off, but "0", "no" or "false" with a space beside it leave it on.
    return lowered != "false";
}

// Accepts only text that is a number from start to end: "7" and "-7" pass, while "7b", "+7" and
// values beyond 64 bits give none.
std::optional<std::int64_t> integerOfText(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [rest, problem] = std::from_chars(text.data(), end, value);
    if (problem != std::errc() || rest != end) return std::nullopt;
    return value;
}

}  // namespace

bool OBNCustomFieldsReader::readCFUseGpsWithBuilding(const OBNBuilding& building) {
    return flagField(building, "use_gps");
}

bool OBNCustomFieldsReader::readCFUseBleFloorClassifierWithBuilding(const OBNBuilding& building) {
    return flagField(building, "use_ble_floor_classifier");
}

std::optional<std::int64_t> OBNCustomFieldsReader::readCFGpsDefaultFloorIdWithBuilding(const OBNBuilding* building,
                                                                                       const Floors& floors) {
    if (building) {
        auto named = customField(*building, "gps_default_floor_id");
        // Floors are matched as text, so "07" does not find floor "7". Once a floor matches, its
        // identifier is final: if it is not a number the result is none, and the default floor is
        // not tried.
        if (named && checkFloorExistsWithId(*named, floors)) return integerOfText(*named);
    }
    auto fallback = getDefaultValueForGpsDefaultFloorIdWithFloors(floors);
    return fallback ? integerOfText(*fallback) : std::nullopt;
}

std::optional<std::string> OBNCustomFieldsReader::getDefaultValueForGpsDefaultFloorIdWithFloors(const Floors& floors) {
    // Searching from the back makes the last level 0 floor win: with levels 0, 0, 1 the second is
    // chosen. Null entries are skipped.
    for (auto floor = floors.rbegin(); floor != floors.rend(); ++floor) {
        if (*floor && (*floor)->level() == 0) return (*floor)->identifier.value_or("");
    }
    // An empty list has no first floor.
    if (floors.empty() || !floors.front()) return std::nullopt;
    return floors.front()->identifier.value_or("");
}

bool OBNCustomFieldsReader::checkFloorExistsWithId(const std::string& identifier, const Floors& floors) {
    return std::any_of(floors.begin(), floors.end(),
                       [&](const auto& floor) { return floor && floor->identifier == identifier; });
}

std::vector<OBNBeaconFilter> OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(const OBNBuilding& building) {
    std::vector<OBNBeaconFilter> filters;
    auto listed = customField(building, kOBNBeaconsUuidsCustomField);
    if (!listed) return filters;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = listed->find(',', start);
        // Pieces are taken as they stand, with no trimming: "a, b" gives "a" and " b", and a
        // trailing comma adds an empty piece.
        filters.emplace_back(listed->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return filters;
}
