#pragma once
// The ticket row for a check-in desk, gate or baggage carousel offered without walking-time
// button: a title line and a value line.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/FlightKindCell.h"
#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

namespace palvexa {

class InfoFlightCell : public FlightTicketCell {
public:
    InfoFlightCell(bool embebed, std::optional<std::string> reuseIdentifier);

    // `titleHall` serves baggage rows only, `opTime` (seconds since 1970) boarding rows only.
    void setKind(FlightKindCell kind, const std::string& titleSufix, const std::optional<std::string>& titleHall,
                 std::optional<double> opTime);

    FlightKindCell kind() const { return kind_; }
    const platform::ui::Label& hallTitleLabel() const { return *hallTitleLabel_; }
    const platform::ui::Label& hallLabel() const { return *hallLabel_; }
    double preferredHeight() const override;

private:
    std::shared_ptr<platform::ui::Label> hallTitleLabel_;
    std::shared_ptr<platform::ui::Label> hallLabel_;
    FlightKindCell kind_ = FlightKindCell::cheking;
    std::shared_ptr<platform::ui::View> boxView_;
};

}  // namespace palvexa
