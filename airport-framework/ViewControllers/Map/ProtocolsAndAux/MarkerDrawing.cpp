/*
 * Shows one level's points on the map and keeps the building footprints in step with it. drawPois
 * starts on the main queue, reads the store on its drawing context into a LevelMarkers, and hands
 * that back to the main queue, where showLevelMarkers swaps footprint, markers, selection and
 * camera. poiVectorLayer lists what the data source holds from this class, and poiDict finds a
 * marker by point id; removeMarker has to keep both in agreement with the source. Work in flight
 * holds only a weak link to the owner, so it ends quietly once the owner is gone.
 */
#include "ViewControllers/Map/ProtocolsAndAux/MarkerDrawing.h"

#include <string>
#include <utility>
#include <vector>

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "ViewControllers/Map/ProtocolsAndAux/ClusterBuilder.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::KeyPath;
using platform::NTMapPos;

// What the drawing context read for one level, ready for the main queue.
struct LevelMarkers {
    // The id travels beside the marker so that poiDict can be filled without touching stored
    // objects on the main queue.
    std::vector<std::pair<std::int64_t, std::shared_ptr<platform::NTMarker>>> pois;
    // These never enter poiDict, so removeMarker cannot find them by id.
    std::vector<std::shared_ptr<platform::NTMarker>> plcs;
    // Keeps the point itself too, because it becomes poiSelected when its marker is shown.
    std::vector<std::pair<std::shared_ptr<const MapPoint>, std::shared_ptr<platform::NTMarker>>> selected;
};

namespace {

std::shared_ptr<platform::NTMarker> markerAt(const platform::NTProjection& projection, double lon, double lat,
                                             std::shared_ptr<platform::NTMarkerStyle> style, const char* type,
                                             std::int64_t id) {
    auto marker = std::make_shared<platform::NTMarker>(projection.fromWgs84({lon, lat}), std::move(style));
    tagMarker(*marker, type, id);
    return marker;
}

std::shared_ptr<platform::NTMarker> markerAt(const platform::NTProjection& projection, const MapPoint& point,
                                             std::shared_ptr<platform::NTMarkerStyle> style, const char* type) {
    return markerAt(projection, point.lon(), point.lat(), std::move(style), type, point.idPoi());
}

// Runs on the drawing context's queue. Only the current airport's points: another stored airport
// may use the same building, level and POI ids.
LevelMarkers readLevelMarkers(DataManager& store, const std::optional<std::string>& icao, std::int64_t building,
                              std::int64_t level, const MapPoints& selected, const platform::NTProjection& projection) {
    // Without an airport code nothing is fetched, but the selected points still get their markers.
    LevelMarkers drawn;
    auto& context = *store.drawBackMoc();
    if (icao) {
        // Points last updated before the airport's stored refresh time are stale: with a refresh
        // at 1000, a point of 999 is left out and one of 1000 is kept.
        const double refreshed = platform::UserDefaults::standard().doubleValue("poiUpdateTime" + *icao);
        auto request = _Poi::fetchRequest();
        auto predicate = KeyPath("icao") == *icao && KeyPath("building") == building && KeyPath("level") == level &&
                         KeyPath("lastUpdate") >= refreshed;
        // Selected points get their own larger marker below; leaving them in the fetch would draw
        // the same id twice.
        for (const auto& point : selected) predicate = predicate && KeyPath("idPoi") != point->idPoi();
        request.predicate = predicate;
        // A failed fetch yields no POI markers and also skips the deletion below.
        if (const auto pois = context.fetch(request)) {
            drawn.pois.reserve(pois->size());
            for (const auto& poi : *pois) {
                const std::int64_t id = poi->idPoi();
                drawn.pois.emplace_back(
                    id, markerAt(projection, poi->lon(), poi->lat(), PoiInMap::poiStyleOf(*poi), kPoiType, id));
            }
            // Stale points are deleted only after the markers have been built, and not when the
            // store says that was already done.
            if (!store.lastPoisHasBeenDelete()) store.deletePoiOlderThan(refreshed, *icao);
        }

        auto plcRequest = _Plc::fetchRequest();
        // Element points with subCat 0 are not drawn.
        plcRequest.predicate = KeyPath("icao") == *icao && KeyPath("building") == building &&
                               KeyPath("level") == level && KeyPath("subCat") != std::int64_t{0};
        for (const auto& plc : context.fetch(plcRequest).value_or(std::vector<std::shared_ptr<_Plc>>{})) {
            const PlcInMap point(*plc);
            drawn.plcs.push_back(markerAt(projection, point, point.poiStyle(), kPlcType));
        }
    }
    // Not filtered by building or level: the caller decides which selected points belong in this
    // view.
    for (const auto& point : selected) {
        drawn.selected.emplace_back(
            point, markerAt(projection, *point, point->poiSelectionStyle(DrawMarkers::kSelectedPriority), kPoiType));
    }
    return drawn;
}

platform::NTMapBounds levelBounds(const _Level& level, const platform::NTProjection& projection) {
    // A level stored without one of its corners gets longitude 0, latitude 0 in its place.
    const auto corner = [&](const std::shared_ptr<_Coordinate>& coordinate) {
        return projection.fromWgs84(coordinate ? NTMapPos(coordinate->lon(), coordinate->lat()) : NTMapPos(0, 0));
    };
    return {corner(level.llbbox()), corner(level.urbbox())};
}

}  // namespace

// The shared pointer holds the address of this object and does not own it; it exists so that
// blocks can hold a weak pointer that expires with the owner.
DrawMarkers::DrawMarkers() : markersSelf_(std::make_shared<DrawMarkers*>(this)) {}

DrawMarkers::~DrawMarkers() = default;

void DrawMarkers::changeFloor(std::int64_t level, std::int64_t building) {
    if (building == -1) return;
    restyleTiles(level, building);
}

void DrawMarkers::goOut() {
    // previousBuilding is set only while a footprint is off, so a second call in a row does
    // nothing.
    if (!buildingsLayers || !previousBuilding) return;
    buildingsLayers->getDataSource()->addAll(*previousBuilding);
    previousBuilding.reset();
}

void DrawMarkers::drawPois(std::int64_t building, std::int64_t level, const MapPoints& withPoisSelected) {
    const auto map = mapView();
    const auto store = airportStore();
    if (!map || !store) return;
    // The airport code is copied here, before the switch of queue, so the block never asks the
    // owner for it.
    const auto airport = currentAirport();
    std::optional<std::string> icao = airport ? airport->icao() : std::nullopt;
    // The block shares ownership of the store, keeping it alive during the read, but holds the
    // owner weakly so that a pending draw does not prolong it.
    store->drawBackMoc()->perform([owner = std::weak_ptr(markersSelf_), store, icao = std::move(icao), building, level,
                                   selected = withPoisSelected, projection = map->getOptions()->getBaseProjection()] {
        auto drawn = readLevelMarkers(*store, icao, building, level, selected, *projection);
        // The owner's state and the camera belong to the main queue.
        platform::onMain([owner, building, drawn = std::move(drawn)] {
            if (const auto self = owner.lock()) (*self)->showLevelMarkers(building, drawn);
        });
    });
}

void DrawMarkers::showLevelMarkers(std::int64_t building, const LevelMarkers& markers) {
    takeOffFootprint(building);
    // Has to come before the loops: it creates poiSource and poiVectorLayer on the first draw, and
    // both are used below without a check.
    emptyMarkerLayer();
    poiDict.clear();
    for (const auto& [id, marker] : markers.pois) {
        poiVectorLayer->add(marker);
        poiDict[id] = marker;
    }
    for (const auto& marker : markers.plcs) poiVectorLayer->add(marker);
    const auto map = mapView();
    // With several selected points every marker is drawn, but the last one ends up as the
    // selection and the camera's focus.
    for (const auto& [point, marker] : markers.selected) {
        poiVectorLayer->add(marker);
        markerSelected = marker;
        poiSelected = point;
        if (map) {
            map->setFocusPos(marker->getPos(), 0);
            // Zooms in only from further out: 17.5 jumps to 19, while 18 or 18.5 stays as the user
            // left it.
            if (map->getZoom() < 18) map->setZoom(19, 0);
        }
        poiDict[point->idPoi()] = marker;
    }
    // Up to here the markers were only collected; the data source receives them in one call.
    poiSource->addAll(*poiVectorLayer);
}

void DrawMarkers::removeMarker(std::int64_t idPoi) {
    const auto found = poiDict.find(idPoi);
    if (found == poiDict.end()) return;
    // Copied before the erase, which destroys the dictionary's own pointer; the marker is still
    // needed for the source, the list and the selection.
    const auto marker = found->second;
    poiDict.erase(found);
    if (poiSource) poiSource->remove(marker);
    if (poiVectorLayer) {
        // The list is rebuilt without the marker, so that the next emptyMarkerLayer removes only
        // what the source still holds.
        platform::NTVectorElementVector kept;
        for (const auto& element : *poiVectorLayer) {
            if (element != marker) kept.add(element);
        }
        poiVectorLayer = std::move(kept);
    }
    if (markerSelected == marker) {
        markerSelected.reset();
        poiSelected.reset();
    }
}

void DrawMarkers::takeOffFootprint(std::int64_t building) {
    if (!buildingsLayers) return;
    const auto& source = buildingsLayers->getDataSource();
    // Puts the earlier footprint back before taking another off, so one building at most is open.
    // Going from building 3 to 5 restores 3 first; an unknown building leaves every footprint on.
    if (previousBuilding && !previousBuilding->empty()) source->addAll(*previousBuilding);
    previousBuilding.reset();
    for (const auto& thumb : bTumbs) {
        if (thumb.buildingID != building) continue;
        source->removeAll(thumb.vectorElements);
        // Remembers the same elements that were removed, for goOut or the next call to add back.
        previousBuilding = thumb.vectorElements;
        return;
    }
}

void DrawMarkers::setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) {
    if (const auto listener = poiListener_.lock()) listener->setDelegate(std::move(delegate));
}

void DrawMarkers::emptyMarkerLayer() {
    // An engaged poiVectorLayer means the layer already exists. It is then emptied but stays
    // engaged, so the layer is built and put on the map only once.
    if (poiVectorLayer) {
        poiSource->removeAll(*poiVectorLayer);
        poiVectorLayer.emplace();
        return;
    }
    const auto map = mapView();
    poiSource =
        std::make_shared<platform::NTLocalVectorDataSource>(map ? map->getOptions()->getBaseProjection() : nullptr);
    clusterPoiLayer = std::make_shared<platform::NTClusteredVectorLayer>(poiSource, std::make_shared<ClusterBuilder>());
    clusterPoiLayer->setVectorElementEventListener(poiListener_.lock());
    // Below zoom 15 the whole marker layer is hidden.
    clusterPoiLayer->setVisibleZoomRange({15, 50});
    clusterPoiLayer->setMinimumClusterDistance(20);
    clusterPoiLayer->setAnimatedClusters(false);
    addLayerBehindBlueDot(clusterPoiLayer);
    poiVectorLayer.emplace();
}

void DrawMarkers::fitToLevelBound(const _Level& level) {
    const auto map = mapView();
    if (!map) return;
    // The box is worked out at once, so the stored level object does not cross to the main queue.
    const auto bounds = levelBounds(level, *map->getOptions()->getBaseProjection());
    platform::onMain([weakMap = std::weak_ptr(map), bounds] {
        const auto map = weakMap.lock();
        if (!map) return;
        const double scale = platform::ui::Screen::main().scale();
        const auto size = map->bounds().size;
        // View sizes are in points and the kit wants pixels: 400 points wide at scale 3 is 1200.
        map->moveToFitBounds(bounds, {{0, 0}, {size.width * scale, size.height * scale}}, false, 0.2);
    });
}

bool DrawMarkers::levelIsOnScreen(const _Level& level) const {
    const auto map = mapView();
    if (!map) return false;
    const auto bounds = levelBounds(level, *map->getOptions()->getBaseProjection());
    const double scale = platform::ui::Screen::main().scale();
    const auto size = map->bounds().size;
    // The visible box is spanned from the view's top-left and bottom-right corners, again in
    // pixels.
    const platform::NTMapBounds visible(map->screenToMap({0, 0}),
                                        map->screenToMap({size.width * scale, size.height * scale}));
    return visible.intersects(bounds) || visible.containsBounds(bounds);
}

}  // namespace palvexa
