#pragma once
// The ticket row of the departure or the arrival: a plane icon, the scheduled time (struck through
// when the flight is late), the time that counts and its date, all of an instant in GMT. The row
// is read out as one element.
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"
#include "platform/ui/ImageView.h"

namespace palvexa {

class TakeOffLandCell : public FlightTicketCell {
public:
    TakeOffLandCell(bool embebed, std::optional<std::string> reuseIdentifier);

    // Departure (true) or arrival (false): the icon and the start of the spoken label.
    void isTakeOff(bool isTakeOff);
    // Seconds since 1970. No scheduled time changes nothing; 0 empties the time and the date. An
    // estimate counts only when later than the scheduled time.
    void programTime(std::optional<double> programTime, std::optional<double> estimationTime);

    bool takesOff() const { return isTakeOff_; }
    const platform::ui::ImageView& icon() const { return *icon_; }
    const platform::ui::Label& previousTimeLabel() const { return *previousTimeLabel_; }
    const platform::ui::Label& timeLabel() const { return *timeLabel_; }
    const platform::ui::Label& dateLabel() const { return *dateLabel_; }
    double preferredHeight() const override;

private:
    std::string leadWord() const;

    std::shared_ptr<platform::ui::ImageView> icon_;
    std::shared_ptr<platform::ui::Label> previousTimeLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> dateLabel_;
    bool isTakeOff_ = true;
};

}  // namespace palvexa
