#pragma once
// The process's one map controller, which every map screen borrows as a child so that layers,
// camera, building and floor survive from screen to screen. The composition owns one and hands it
// to the screens and services that show or read the map; tests make their own over their
// neighbours. Main queue only.
#include <memory>
#include <optional>

#include "Position/SimulationMap.h"
#include "ViewControllers/Map/MapControllerNeighbours.h"

namespace palvexa {

class SharedMapController final : public SimulationMap {
public:
    // `neighbours` is read each time a controller is made; none makes controllers without neighbours.
    explicit SharedMapController(std::shared_ptr<const MapControllerNeighboursSource> neighbours);
    ~SharedMapController() override;

    // The controller, made when there is none.
    std::shared_ptr<MainMapVController> controller();
    // The controller while one exists, for readers that must never make one (the location service,
    // the geofences).
    std::shared_ptr<MainMapVController> existing() const { return controller_; }
    // Lets the controller go (the public map screen, when its last holder leaves); the next
    // controller() makes a fresh one.
    void drop();

    // SimulationMap: the controller's mode while one exists.
    std::optional<Mode> sharedMapMode() const override;

private:
    std::shared_ptr<const MapControllerNeighboursSource> neighbours_;
    std::shared_ptr<MainMapVController> controller_;
};

}  // namespace palvexa
