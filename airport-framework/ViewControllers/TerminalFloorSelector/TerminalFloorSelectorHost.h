#pragma once
// What the terminal and floor selector asks of the shared map controller that presents it: the
// building and floor on screen, the open airport, the user's position, and moving the map.
#include <cstdint>
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "platform/ui/Object.h"

namespace palvexa {

class _Airport;

class TerminalFloorSelectorHost : public virtual platform::ui::Lifetime {
public:
    // The building and floor level the map shows, if any.
    virtual std::optional<std::int64_t> buildingID() const = 0;
    virtual std::optional<std::int64_t> floorID() const = 0;
    // The open airport; none while no airport is open.
    virtual std::shared_ptr<_Airport> currentAirport() const = 0;
    virtual std::optional<InLocation> userPosition() const = 0;
    // Stops following the user's position or heading.
    virtual void switchOffFocusOrCourse() = 0;
    // Moves the map to a building and floor, showing no points.
    virtual void selectTerminal(std::int64_t buildID, std::int64_t floor) = 0;
};

}  // namespace palvexa
