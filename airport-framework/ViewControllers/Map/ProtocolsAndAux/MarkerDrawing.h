#pragma once
// One level of one building on the shared map: the indoor tiles switched to it, the building's
// footprint taken off so the indoor plan shows, and the level's stored POIs and element points as
// markers on a clustered layer, the selected points drawn larger and focused. The map's owner
// inherits it and keeps the state; everything here is called and changed on the main queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "ViewControllers/Map/ProtocolsAndAux/AirportDrawing.h"
#include "Model/Route/PointInMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

class DataManager;
class _Level;
struct LevelMarkers;

class DrawMarkers : public virtual DrawMapProtocol {
public:
    static constexpr std::int32_t kSelectedPriority = 500;

    DrawMarkers();
    ~DrawMarkers() override;

    // The indoor tiles show that level of that building; building -1 (none) changes nothing.
    void changeFloor(std::int64_t level, std::int64_t building);
    // The footprint taken off for the indoor view goes back.
    void goOut();
    // Redraws the markers of one level of the current airport. Returns at once: the store is read
    // on its drawing context, then the footprint, the marker layer, `poiDict`, the selection and
    // the camera change on the main queue, in that order.
    void drawPois(std::int64_t building, std::int64_t level, const MapPoints& withPoisSelected);
    // Frames the level's box in the whole map view, on the main queue.
    void fitToLevelBound(const _Level& level);
    // Whether the level's box touches the visible map.
    bool levelIsOnScreen(const _Level& level) const;
    // The marker of that point leaves `poiDict`, the layer's data source and the selection, so it
    // is neither drawn nor answers a tap (the parking spot once deleted).
    void removeMarker(std::int64_t idPoi);

    // The owner gives the airport store whose drawing context reads the markers (the process's
    // data manager); the current airport comes from `currentAirport()`.
    virtual std::shared_ptr<DataManager> airportStore() const = 0;

    // The marker taps' listener, owned by the map screen; the marker layer takes it when it is made.
    void setPoiListener(std::weak_ptr<VectorObjectClickListener> listener) { poiListener_ = std::move(listener); }
    // The screen now showing the map hears the marker taps through the map screen's listener; without
    // that listener no one does.
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate);

    std::shared_ptr<platform::NTClusteredVectorLayer> clusterPoiLayer;
    std::shared_ptr<platform::NTLocalVectorDataSource> poiSource;
    std::optional<platform::NTVectorElementVector> poiVectorLayer;
    std::unordered_map<std::int64_t, std::shared_ptr<platform::NTMarker>> poiDict;
    std::shared_ptr<platform::NTMarker> markerSelected;
    std::shared_ptr<const MapPoint> poiSelected;

private:
    void showLevelMarkers(std::int64_t building, const LevelMarkers& markers);
    void takeOffFootprint(std::int64_t building);
    void emptyMarkerLayer();

    std::weak_ptr<VectorObjectClickListener> poiListener_;
    // Drawing blocks reach the owner through this while it lives.
    std::shared_ptr<DrawMarkers*> markersSelf_;
};

}  // namespace palvexa
