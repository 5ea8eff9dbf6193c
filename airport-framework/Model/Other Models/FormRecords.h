#pragma once
// The place attached to a location form and the stored copy of a form, with the JSON form every
// reader of "savedIssueKey" and "carparkKey" relies on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/InLocation.h"

namespace palvexa {

class _Poi;

namespace Form {

struct Position {
    std::optional<std::int64_t> idPoi;  // set when the place is a stored POI
    std::string name;
    double lon = 0;
    double lat = 0;
    std::int64_t levelId = 0;
    std::int64_t buildingId = 0;
    double timeStamp = 0;  // seconds since 1970 when the place was taken

    static Position withPoi(const _Poi& poi, double now);
    // Named "My current location"; a position without building or floor gives 0 for each.
    static Position startWithUserLocation(const InLocation& location, double now);

    // None when a number is not finite: such a place cannot be written as JSON.
    std::optional<nlohmann::json> toJson() const;
    // None when a required member is missing or of the wrong type.
    static std::optional<Position> fromJson(const nlohmann::json& json);

    bool operator==(const Position&) const = default;
};

struct SavedLocationForm {
    std::vector<std::optional<std::string>> texts;  // one per entry, absent ones written as null
    std::optional<Position> position;
    std::optional<std::string> icao;
    std::optional<std::string> airportName;

    // None when the copy cannot be written (a number that is not finite, a text that is not UTF-8).
    std::optional<std::vector<std::uint8_t>> encode() const;
    // None for anything that is not a complete copy: readers then use nothing of it.
    static std::optional<SavedLocationForm> decode(const std::vector<std::uint8_t>& data);

    // The copy stored under `key` in the standard user defaults, if it is readable.
    static std::optional<SavedLocationForm> stored(const std::string& key);

    bool operator==(const SavedLocationForm&) const = default;
};

}  // namespace Form
}  // namespace palvexa
