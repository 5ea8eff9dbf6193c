#pragma once
// What the navigation screen asks of the shared map: to hold it in the screen's containers in route
// mode, to hand it the engine that takes its positions and the screen that takes its POI taps, to draw
// or remove the one POI name label, and to be the engine's drawing. The shared map controller answers
// it (SharedNavigationMap); tests may give their own.
#include <cstdint>
#include <memory>
#include <string>

#include "Model/RouteModel/DrawingNavigation.h"

namespace platform::ui {
class View;
class ViewController;
}  // namespace platform::ui

namespace palvexa {

class TurnByTurn;
class VectorObjectClickDelegate;

class NavigationMap {
public:
    virtual ~NavigationMap() = default;
    // Places the map's view and its visible-area view in the screen's containers, as a child of `screen`,
    // in route mode, with its status banner hidden.
    virtual void catchMap(platform::ui::ViewController& screen, platform::ui::View& mapContainer,
                          platform::ui::View& visibleContainer) = 0;
    // While set, every new position goes to the engine; an empty pointer stops that.
    virtual void setTurnByTurn(std::weak_ptr<TurnByTurn> engine) = 0;
    virtual bool hasTurnByTurn() const = 0;
    virtual void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) = 0;
    // One name label on the route layer, replacing the one shown before.
    virtual void showPoiName(const std::string& name, double lon, double lat) = 0;
    virtual void removePoiName() = 0;
    // Where the engine draws the route and the user's marker.
    virtual std::weak_ptr<DrawingNavigation> drawing() = 0;
    // Guidance is over: the route lines go, the map stops following the heading and turns back north up.
    virtual void endGuidance() = 0;
};

}  // namespace palvexa
