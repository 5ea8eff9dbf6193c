#pragma once
// The ticket row with the flight number, the airline's name and the flight's status; the ticket
// writes the three labels.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

namespace palvexa {

class FlightNumberCell : public FlightTicketCell {
public:
    FlightNumberCell(bool embebed, std::optional<std::string> reuseIdentifier);

    platform::ui::Label& numberLabel() { return *numberLabel_; }
    platform::ui::Label& companyLabel() { return *companyLabel_; }
    platform::ui::Label& lastCallLabel() { return *lastCallLabel_; }
    // The band: 16 points below the row's top with rounded top corners inside the search screen.
    const platform::ui::View& band() const { return *band_; }
    double preferredHeight() const override;

private:
    bool embedded_;
    std::shared_ptr<platform::ui::Label> numberLabel_;
    std::shared_ptr<platform::ui::Label> companyLabel_;
    std::shared_ptr<platform::ui::Label> lastCallLabel_;
    std::shared_ptr<platform::ui::View> band_;
};

}  // namespace palvexa
