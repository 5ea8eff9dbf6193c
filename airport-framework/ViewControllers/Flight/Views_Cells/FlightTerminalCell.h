#pragma once
// The ticket row of an airport of the flight: its name and its IATA code with the terminal; the
// ticket writes both labels.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

namespace palvexa {

class FlightTerminalCell : public FlightTicketCell {
public:
    FlightTerminalCell(bool embebed, std::optional<std::string> reuseIdentifier);

    platform::ui::Label& airportNameLabel() { return *airportNameLabel_; }
    platform::ui::Label& iataTerminalLabel() { return *iataTerminalLabel_; }
    double preferredHeight() const override;

private:
    std::shared_ptr<platform::ui::Label> airportNameLabel_;
    std::shared_ptr<platform::ui::Label> iataTerminalLabel_;
};

}  // namespace palvexa
