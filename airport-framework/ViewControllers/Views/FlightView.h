#pragma once
// The one-line summary card of the user's flight: departure time, flight number, the two IATA
// codes around a plane icon and the status, under a grab handle. The map screen shows it at its
// bottom edge and the ticket sheet at its top; taps and drags belong to them. Without a flight
// the map turns it for good into the compact "Mi vuelo" button. It shows the flight its neighbours
// give.
#include <memory>
#include <optional>

#include "Module/Flight.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

struct FlightViewNeighbours {
    // The flight shown; none shows none.
    std::shared_ptr<const HostFlightSource> flight;
};

class FlightView : public platform::ui::View {
public:
    explicit FlightView(FlightViewNeighbours neighbours, platform::ui::Rect frame = {});

    // Fills the card from the current flight; without one it keeps what it shows.
    void putCurrentInfoFlight();
    // The compact form: only the plane image and "Mi vuelo" in `button`.
    void configureAsOld();
    // Fonts and the arrangement for the current text size and size class.
    void configureForTraitCollection();
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    bool isOld() const { return isOld_; }
    platform::ui::View& contentView() { return *contentView_; }
    platform::ui::Button& button() { return *button_; }
    const platform::ui::Label& timeLabel() const { return *timeLabel_; }
    const platform::ui::Label& flightNumberLabel() const { return *flightNumberLabel_; }
    const platform::ui::Label& originIata() const { return *originIata_; }
    const platform::ui::Label& destinationIata() const { return *destinationIata_; }
    const platform::ui::Label& rightLabel() const { return *rightLabel_; }

private:
    void applyCardLook();
    void setFonts(bool scaled);
    void arrange(const platform::ui::Constraints& chosen, bool numberShown, bool statusShown);
    void configureLabels();
    void buildLayout();

    FlightViewNeighbours neighbours_;

    std::shared_ptr<platform::ui::View> contentView_;
    std::shared_ptr<platform::ui::Button> button_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> flightNumberLabel_;
    std::shared_ptr<platform::ui::Label> originIata_;
    std::shared_ptr<platform::ui::Label> destinationIata_;
    std::shared_ptr<platform::ui::Label> rightLabel_;
    platform::ui::Constraints normalConstraints_;
    platform::ui::Constraints accessibilityConstrainsts_;
    platform::ui::Constraints intermediumConstraints_;
    bool isOld_ = false;
};

}  // namespace palvexa
