#pragma once
// Bringing a user who arrives at the airport back into the indoor route: once the map screen of the
// transition's airport is open, wait for a good indoor position, compute the route to the
// remembered destinations and offer it.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Model/OutdoorRoute/OutdoorTransitionManager.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

class _Poi;

class OutdoorTransitionFailure : public std::runtime_error {
public:
    explicit OutdoorTransitionFailure(OutdoorTransitionError error);
    OutdoorTransitionError error;
};

// Where the user stands: outside the buildings, inside one's outline without a floor, or indoors.
enum class PositionStatus { outdoor, inside, indoor };

// What the map screen's status banner reports for each new position.
enum class PositioningState {
    unknown,
    localizing,
    notInAirport,
    localizingInSideAirport,
    inSideHighQuality,
    inSideLowQuality,
    inSideUnknownQuality,
};

enum class InvitationState { withoutLocation, locationOut, locationInSide, locationIndoor };

// The map screen with its invitation screen and navigation stack, as the hand-over drives them.
class TransitionScreens {
public:
    virtual ~TransitionScreens() = default;
    // Presents the invitation with its button hidden for a while; the button runs `action` and
    // dismisses the invitation.
    virtual void presentInvitation(InvitationState state, double actionHiddenSeconds, std::function<void()> action) = 0;
    virtual InvitationState invitationState() const = 0;
    virtual void setInvitationState(InvitationState state) = 0;
    // Shows the invitation in `locationIndoor` for the last POI (presenting it when none is shown);
    // its "Resume route" button runs `resume`.
    virtual void offerRoute(const std::shared_ptr<_Poi>& lastPoi, std::function<void()> resume) = 0;
};

class OutdoorTransitionHandOver : public std::enable_shared_from_this<OutdoorTransitionHandOver> {
public:
    // Answers, for the destinations, a way to open their route from the user's position (the
    // pre-route and route screens on the map screen's stack), or nothing when there is no route.
    using RouteToPois = std::function<void(const std::vector<std::shared_ptr<_Poi>>& pois,
                                           std::function<void(std::function<void()> openRoute)> completion)>;
    struct Services {
        std::shared_ptr<platform::ManagedObjectContext> viewContext;  // where destination POIs are read
        std::function<std::optional<PositionStatus>()> userPositionStatus;
        RouteToPois routeToPois;
    };

    // Starts on the map screen of the airport `icao`, on the main queue. Throws
    // OutdoorTransitionFailure before showing anything when the airport is another or no
    // destination is stored.
    static std::shared_ptr<OutdoorTransitionHandOver> start(const OutdoorTransitionManager& transition,
                                                            std::shared_ptr<TransitionScreens> screens,
                                                            const std::string& icao, Services services);

    // The banner's state for a new position; acted on, on the main queue, until the hand-over ends.
    void positioningStateChanged(PositioningState state);
    // Routed, or cancelled by the user: later states change nothing.
    bool isFinished() const { return finished_; }

    // The stored destination POIs in route order; empty when none is stored.
    static std::vector<std::shared_ptr<_Poi>> listOfPois(platform::ManagedObjectContext& context,
                                                         const std::vector<std::string>& poiDestinationID);

private:
    OutdoorTransitionHandOver(OutdoorTransitionManager transition, std::shared_ptr<TransitionScreens> screens,
                              Services services, std::vector<std::shared_ptr<_Poi>> pois);
    void readyToRoute();
    void cancel();

    OutdoorTransitionManager transition_;
    std::shared_ptr<TransitionScreens> screens_;
    Services services_;
    std::vector<std::shared_ptr<_Poi>> pois_;
    bool finished_ = false;
};

}  // namespace palvexa
