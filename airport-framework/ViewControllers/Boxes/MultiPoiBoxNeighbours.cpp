#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"

#include "Model/DataManager.h"
#include "Module/DefaultNeighbours.h"
#include "Position/MultisourceLocation.h"

namespace palvexa {

MultiPoiBoxNeighbours MultiPoiBoxNeighbours::process() {
    MultiPoiBoxNeighbours neighbours;
    neighbours.dataManager = DataManager::shared().shared_from_this();
    neighbours.userPosition = [] { return processLocationService()->userPosition(); };
    neighbours.routeSources = RouteCalculator::locationSources(neighbours.userPosition);
    return neighbours;
}

}  // namespace palvexa
