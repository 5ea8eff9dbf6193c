#pragma once
// The map screen's part in the flight card: shows the card while the module holds a flight (the
// compact "Mi vuelo" form when it holds none but the host set its action), and opens the ticket
// sheet from it, animated on a tap or following the finger on a drag. The map screen owns one and
// hands it its card and the card's neighbours; the card's host view must be on screen.
#include <memory>

#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/Flight/FlightTViewController.h"
#include "ViewControllers/Flight/FlightTicketMap.h"
#include "ViewControllers/Flight/FlightVControllerTransitioning.h"
#include "ViewControllers/Views/FlightView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class FlightCardPresenter : public virtual platform::ui::Lifetime {
public:
    // Points a drag must move the card upwards to open the sheet when released.
    static constexpr double kOpeningDrag = 150;

    // Adds the tap and pan recognisers to the card and follows flight announcements.
    FlightCardPresenter(platform::ui::ViewController& host, std::shared_ptr<FlightView> card,
                        platform::ui::WeakRef<FlightTicketMap> map, FlightCardNeighbours neighbours);
    ~FlightCardPresenter() override;
    FlightCardPresenter(const FlightCardPresenter&) = delete;
    FlightCardPresenter& operator=(const FlightCardPresenter&) = delete;

    // Shows, turns compact or hides the card for the current flight. Main queue.
    void refreshCard();
    void tapCard();
    void panCard(platform::ui::GestureRecognizer& recognizer);

    // The transition of the drag under way, if any.
    const std::shared_ptr<FlightVControllerTransitioning>& transition() const { return transition_; }

private:
    std::shared_ptr<FlightTViewController> presentSheet(bool interactive);
    std::shared_ptr<const Flight> currentFlight() const;
    bool hostActionSet() const;
    void runHostAction();

    platform::ui::WeakRef<platform::ui::ViewController> host_;
    std::shared_ptr<FlightView> card_;
    platform::ui::WeakRef<FlightTicketMap> map_;
    FlightCardNeighbours neighbours_;
    std::shared_ptr<FlightVControllerTransitioning> transition_;
    double panStartY_ = 0;
};

}  // namespace palvexa
