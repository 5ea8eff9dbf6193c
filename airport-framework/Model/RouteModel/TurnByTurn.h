#pragma once
// Guides the user along a route: every new position is matched to the current stretch on the engine's
// own serial queue ("turnByTurnQueue"), and from the match the screen and the map are updated, a
// stretch is ended, the bus or train leg is entered or left, or the route is recalculated from the
// user. New control waits lead to the offer of a faster route. The engine's state lives on its queue;
// the screen, the map and the drawing queue get immutable copies.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Model/Controls.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/DrawingNavigation.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/RouteModel/TurnByTurnDelegate.h"
#include "Position/LocationService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

class TurnByTurn : public std::enable_shared_from_this<TurnByTurn> {
public:
    // What the engine reads of the airport data.
    struct Sources {
        std::function<std::optional<AirportControls>()> airportControls;
        std::function<std::string()> airportIcao;  // "" while none is open
        // A fresh calculator for the faster-route check.
        std::function<std::unique_ptr<RouteCalculator>(const std::string& icao)> makeCalculator;
        // Names of buildings and which building holds a WGS84 point, for the outdoor leg's texts.
        std::shared_ptr<const BuildingNames> names;
        std::function<std::optional<std::int64_t>(double lon, double lat)> buildingContaining;
    };
    // The data manager's open airport and waits, and calculators over its default sources.
    static Sources dataManagerSources();

    static constexpr double kValidMatchMetres = 15;
    static constexpr int kUnusableBeforeRecalculation = 4;  // more than this many in a row recalculate
    static constexpr int kFinishHitsBeforeEnd = 1;          // more than this many end a stretch
    static constexpr double kOnRouteOutdoorMetres = 100;
    static constexpr double kSameRouteMetres = 1.5;
    static constexpr double kFasterRouteSeconds = 59;

    // Observes "AirportControlsChangesNotification" until released; nothing is matched before start().
    static std::shared_ptr<TurnByTurn> make(Route route, std::shared_ptr<RouteCalculator> calculator,
                                            std::shared_ptr<LocationService> locService,
                                            Sources sources = dataManagerSources());
    ~TurnByTurn();
    TurnByTurn(const TurnByTurn&) = delete;
    TurnByTurn& operator=(const TurnByTurn&) = delete;

    void setDelegate(std::weak_ptr<TurnByTurnDelegate> delegate);
    void setMapVController(std::weak_ptr<DrawingNavigation> map);

    // (Re)starts guidance from the first stretch, at the user's position when it lies on it.
    void start();
    // A new position of the user; dropped at once while paused.
    void locReceive(const InLocation& loc);
    // Leaves the outdoor mode and reports the cancellation with the user's position, when known.
    void canceledByUser();
    // New control waits: may offer a faster route.
    void controlsHasBeenChanged();

    // Set by the engine at the end of each stretch, cleared by the screen; read and written from both queues.
    bool pause() const { return pause_.load(); }
    void setPause(bool pause) { pause_.store(pause); }
    // The route and stretch as last published by the engine's queue.
    RouteProgress progress() const;

private:
    TurnByTurn(Route route, std::shared_ptr<RouteCalculator> calculator, std::shared_ptr<LocationService> locService,
               Sources sources);

    // All of these run on the engine's queue.
    void restart();
    void receive(const InLocation& loc);
    void processValidResult(const RouteMatch& match, const InLocation& loc);
    void recalculateFrom(const InLocation& loc, const std::optional<RouteMatch>& afterValidation);
    bool checkIfStartOutdoor(const PointInRoute& point);
    void proccessOutdoorRoute(const PointInRoute& point, const InLocation& loc, bool forceInRoute);
    void controlsChanged();
    void processRecalcule(Route newRoute, const InLocation& loc);
    void endOfStretch();
    bool checkIfIsTheSameRoute(const PointInRoute& currentMatchPoint, const Route& newRoute) const;
    const Stretch* currentStretch() const;
    void setRoute(Route route);
    void setCurrentStretchIndex(int index);
    RouteProgress snapshot() const;

    // The screen (unless no step is given) and the map, on the main queue with the state of now.
    void updateScreenAndMap(const PointInRoute& point, std::optional<int> speetchNumber, const OutdoorInfo& info,
                            const InLocation& marker, bool outdoor);

    std::shared_ptr<RouteCalculator> routeCalculator_;
    std::shared_ptr<LocationService> locationService_;
    Sources sources_;
    platform::DispatchQueue turnByTurnQueue_;
    platform::ObserverToken controlsObservation_;
    std::atomic<bool> pause_{false};

    mutable std::mutex delegatesMutex_;
    std::weak_ptr<TurnByTurnDelegate> delegate_;
    std::weak_ptr<DrawingNavigation> mapVController_;

    // The engine queue's state.
    std::shared_ptr<const Route> route_;
    int currentStretchIndex_ = 0;
    bool controlsUpdated_ = false;
    int haveArrivedReach_ = 0;
    int bufferPositionIgnored_ = 0;
    bool navOutdoor_ = false;

    // Copies for readers on other queues.
    mutable std::mutex publishedMutex_;
    RouteProgress published_;
};

}  // namespace palvexa
