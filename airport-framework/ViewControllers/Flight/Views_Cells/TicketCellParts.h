#pragma once
// What the ticket's rows share: the band that carries them (dark and inset inside the search
// screen, white and full width in the sheet), the light-grey box of the ticket, their labels and
// the height each row asks of the table.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace palvexa {

// A row of the ticket. The table lays rows out by the height they ask, which follows the text size.
class FlightTicketCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    virtual double preferredHeight() const = 0;
};

// A label in a font of the font table scaled for the text size (the style's metrics), following
// later changes of it.
std::shared_ptr<platform::ui::Label> ticketLabel(const platform::ui::Font& baseFont, platform::ui::Color colour,
                                                 platform::ui::TextStyle style = platform::ui::TextStyle::body);
// The band added to the cell's content view, filling it from `top` down.
std::shared_ptr<platform::ui::View> addTicketBand(platform::ui::TableViewCell& cell, bool embedded, double top = 0);
// The light-grey box inside the band, 20 points from its sides and filling its height.
std::shared_ptr<platform::ui::View> addTicketBox(platform::ui::View& band);
// The height of one line of the label's font.
double lineOf(const platform::ui::Label& label);
// The cell's content view: white, no selection look.
void prepareTicketCell(platform::ui::TableViewCell& cell);

}  // namespace palvexa
