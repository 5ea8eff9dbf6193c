#pragma once
// The ticket row for a place the traveller walks to (check-in desk, gate, baggage carousel): its
// caption, the boarding time on boarding rows and a wide route button that names the place and
// later shows the walking time.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/FlightKindCell.h"
#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"
#include "ViewControllers/Views/RouteButton.h"

namespace palvexa {

class ButtonFlightCell : public FlightTicketCell {
public:
    // `isFirst` gives the button the white style, otherwise the green one.
    ButtonFlightCell(bool embebed, std::optional<std::string> reuseIdentifier, bool isFirst);

    // Called once by the ticket: `titleHall` serves baggage rows only, `opTime` (seconds since
    // 1970) boarding rows only.
    void setKind(FlightKindCell kind, const std::string& titleSufix, const std::optional<std::string>& titleHall,
                 std::optional<double> opTime);

    FlightKindCell kind() const { return kind_; }
    RouteButton& button() { return *button_; }
    const platform::ui::Label& actionLabel() const { return *actionLabel_; }
    const platform::ui::Label& timeLabel() const { return *timeLabel_; }
    double preferredHeight() const override;

private:
    std::shared_ptr<platform::ui::Label> actionLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<RouteButton> button_;
    FlightKindCell kind_ = FlightKindCell::cheking;
    std::shared_ptr<platform::ui::View> boxView_;
};

}  // namespace palvexa
