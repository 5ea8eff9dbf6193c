#pragma once
// The ticket's first row: the title "my flight", the same in both forms.
#include <memory>
#include <string>

#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

namespace palvexa {

class MyFlightCell : public FlightTicketCell {
public:
    explicit MyFlightCell(platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::defaultStyle,
                          std::string reuseIdentifier = "");

    const platform::ui::Label& titleLabel() const { return *title_; }
    double preferredHeight() const override { return 20 + lineOf(*title_) + 20; }  // standard space: 20

private:
    std::shared_ptr<platform::ui::Label> title_;
};

}  // namespace palvexa
