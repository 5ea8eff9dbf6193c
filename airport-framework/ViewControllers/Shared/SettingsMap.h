#pragma once
// What the settings screens ask of the shared map they are shown over: the open airport and the
// building and floor it shows. The map controller answers; tests give their own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace palvexa {

class _Airport;

// The airport open in the map, which a stored copy names and a car-park place must lie in.
class FormAirport {
public:
    virtual ~FormAirport() = default;
    virtual std::shared_ptr<_Airport> openAirport() const = 0;
};

class SettingsMap : public FormAirport {
public:
    virtual std::optional<std::int64_t> shownBuilding() const = 0;
    virtual std::optional<std::int64_t> shownFloor() const = 0;
};

// The screen view ("view" with "screenName", "language", "icao", "building_id", "level_id"), each
// empty when there is no value; no map counts as nothing open.
void sendScreenView(const std::string& screenName, const SettingsMap* map);

}  // namespace palvexa
