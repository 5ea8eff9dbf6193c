#pragma once
// The whole computed route on the shared map before the user starts it: each step as a bordered
// line, coloured by whether it lies on the shown building and level, the outdoor leg, a start
// marker when the route starts at the user and the stops as selected markers; then the camera
// frames the route or its part on the shown level. The map's owner inherits it.
#include <cstdint>
#include <functional>
#include <memory>

#include "Model/Route/Route.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawLayers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

class DrawPreRoutes : public virtual DrawLayers {
public:
    DrawPreRoutes();
    ~DrawPreRoutes() override;

    // Queues the drawing on `drawRouteSerialQueue` and returns; the route is copied now. The
    // completion runs on that queue: true only when not `isFirst` and the route never reaches the
    // shown building and level (the camera stayed). Camera moves and the layer's place on the map
    // go to the main queue, ahead of the completion.
    void drawPreRoute(const Route& route, std::int64_t floorID, std::int64_t buildingID, bool isFirst,
                      std::function<void(bool)> completion);

    // The layer of the last drawing; readable from any queue.
    std::shared_ptr<platform::NTVectorLayer> preRouteLayer() const;
    // Forgets the layer and answers it, for the owner's reset to take it off the map; the next
    // drawing makes a new one.
    std::shared_ptr<platform::NTVectorLayer> takePreRouteLayer();

    // The owner gives its serial route-drawing queue ("drawRouteQueue").
    virtual platform::DispatchQueue drawRouteSerialQueue() const = 0;

    struct SharedLayer;

private:
    void placeOnMap(const std::shared_ptr<platform::NTVectorLayer>& layer);

    // Written on the drawing queue, read on the main queue: the layer lives behind a lock.
    std::shared_ptr<SharedLayer> layer_;
    std::shared_ptr<DrawPreRoutes*> preRouteSelf_;
};

}  // namespace palvexa
