/*
 * Makes the map controller on first demand and answers the same object until drop() empties the
 * slot. Neighbours are read anew for each controller made.
 */
#include "ViewControllers/Map/SharedMapController.h"

#include "ViewControllers/Map/MainMapVController.h"

namespace palvexa {

SharedMapController::SharedMapController(std::shared_ptr<const MapControllerNeighboursSource> neighbours)
    : neighbours_(std::move(neighbours)) {}

SharedMapController::~SharedMapController() = default;

std::shared_ptr<MainMapVController> SharedMapController::controller() {
    if (!controller_)
        controller_ =
            MainMapVController::make(neighbours_ ? neighbours_->mapControllerNeighbours() : MapControllerNeighbours{});
    return controller_;
}

// Gives up only this reference: a screen that still holds the old controller keeps it alive beside
// a newer one.
void SharedMapController::drop() {
    // Released after the slot is empty, so the release finds no shared controller.
    const auto leaving = std::move(controller_);
}

// Reads the slot directly, since calling controller() here would make a map just to ask its mode.
std::optional<SimulationMap::Mode> SharedMapController::sharedMapMode() const {
    if (!controller_) return std::nullopt;
    switch (controller_->mode()) {
        case MapMode::explore:
            return Mode::explore;
        case MapMode::preRoute:
            return Mode::preRoute;
        case MapMode::route:
            return Mode::route;
    }
    return std::nullopt;
}

}  // namespace palvexa
