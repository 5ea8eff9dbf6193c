#pragma once
// The 40-point strip that closes the grey band of a ticket half; `isEnd` rounds the bottom of the
// whole ticket inside the search screen.
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

namespace palvexa {

class FlightBottonCell : public FlightTicketCell {
public:
    FlightBottonCell(bool embebed, std::optional<std::string> reuseIdentifier, bool isEnd);
    double preferredHeight() const override { return 40; }
};

}  // namespace palvexa
