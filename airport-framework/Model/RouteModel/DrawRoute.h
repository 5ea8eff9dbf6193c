#pragma once
// The route being followed, on the map that owns this part: one layer with a marker per place to visit
// and the route's lines split at the matched point into the part walked and the part ahead, only where
// they lie on the floor the map shows; plus one text label. Drawing and clearing run in call order on
// the owner's drawing queue; the label runs on the main thread. The layer, the lines and the label are
// shared by both and kept behind one lock.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Model/RouteModel/DrawingNavigation.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawLayers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTStyles.h"
#include "platform/map/NTVectorElements.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

class DrawRoute : public DrawingNavigation, public virtual DrawLayers {
public:
    static constexpr int kPlacePriority = 2500;

    DrawRoute() = default;
    ~DrawRoute() override;
    DrawRoute(const DrawRoute&) = delete;
    DrawRoute& operator=(const DrawRoute&) = delete;

    // The owner's serial queue for route drawing ("drawRouteQueue").
    virtual platform::DispatchQueue drawRouteQueue() const = 0;
    // The building (-1 outside) and level the map shows, read through the owner's lock: the drawing
    // queue reads them while the main thread changes them.
    virtual std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> shownBuildingAndFloor() const = 0;
    // The selected marker style of a place to visit at that priority; none draws no marker for it.
    virtual std::shared_ptr<platform::NTMarkerStyle> placeSelectionStyle(const PointToVisit& place,
                                                                         int priority) const = 0;

    // DrawingNavigation: both queue their work on the drawing queue and return at once.
    void drawRoute(std::shared_ptr<const Route> route, const PointInRoute& position) override;
    void deleteRoutesAfterRecalculate() override;

    // On the main thread: one label at a time on the route layer; nothing while there is no layer.
    void addText(const std::string& text, double inLon, double andLat);
    void removeText();

    std::shared_ptr<platform::NTVectorLayer> routeLayer() const;
    std::shared_ptr<platform::NTText> routePoiLabel() const;
    // Kept for the owner; the drawing does not read it.
    std::map<std::string, int> drawRouteState;

private:
    void draw(const Route& route, const PointInRoute& position);
    // Makes the layer with the places' markers when there is none; answers its data source.
    std::shared_ptr<platform::NTLocalVectorDataSource> checkOrCreateLayerIfNeeded(const Route& route);

    // Queued drawing reaches the owner through this while it lives.
    std::shared_ptr<DrawRoute*> self_ = std::make_shared<DrawRoute*>(this);
    mutable std::mutex routeMutex_;
    std::shared_ptr<platform::NTVectorLayer> routeLayer_;
    platform::NTVectorElementVector strechVectorLayerVector_;
    std::shared_ptr<platform::NTText> routePoiLabel_;
};

}  // namespace palvexa
