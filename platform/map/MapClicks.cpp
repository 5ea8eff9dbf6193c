/*
 * Finds what a click lands on and offers it to the listeners from the topmost layer down. The
 * screen position is turned into a map position once; elements of vector layers are then tested
 * mostly in pixels, and features of tile layers in tile units. A listener that returns true ends
 * the search, while false passes the click on to whatever lies beneath. Vector elements are taken
 * after clustering and overlap hiding, so a hidden marker cannot be hit and a cluster is hit
 * through its built element. The map listener is told only when no other listener took the click.
 */
#include "platform/map/MapClicks.h"

#include <algorithm>
#include <cmath>

#include "platform/map/LayerContent.h"
#include "platform/map/ScreenGeometry.h"
#include "platform/map/NTVectorTileLayer.h"

namespace platform {

namespace {
constexpr double kLineSlack = 4;  // pixels beyond a line's half width that still hit it

// `pos` and `atBase` must be the same click, in pixels and in the base projection. Markers, texts
// and lines are measured on screen, so their hit area follows their drawn size. Markers and texts
// without a style, and elements of other types, are never hit.
bool hits(const NTVectorElement& element, const NTProjection& source, const NTProjection& base, const MapCamera& camera,
          const NTScreenPos& pos, const NTMapPos& atBase) {
    auto onScreen = [&](const NTMapPos& p) { return camera.toScreen(reproject(p, source, base)); };
    if (auto marker = dynamic_cast<const NTMarker*>(&element))
        return marker->getStyle() &&
               markerClickBox(*marker->getStyle(), onScreen(marker->getPos()), camera.scale).contains(pos);
    if (auto text = dynamic_cast<const NTText*>(&element))
        return text->getStyle() && textBox(*text, onScreen(text->getPos()), camera.scale).contains(pos);
    if (auto line = dynamic_cast<const NTLine*>(&element)) {
        std::vector<NTScreenPos> points;
        for (const auto& p : line->getPoses()) points.push_back(onScreen(p));
        // A line of width 3 at scale 2 is 6 pixels wide and is hit up to 6 / 2 + 4 = 7 pixels from
        // its middle. Without a style it counts as 1 pixel wide.
        double width = line->getStyle() ? line->getStyle()->width * camera.scale : 1;
        return distanceToPolyline(points, pos) <= width / 2 + kLineSlack;
    }
    if (auto polygon = dynamic_cast<const NTPolygon*>(&element)) {
        // Taking the click into the source projection moves one point instead of every corner of
        // the polygon.
        NTMapPos inSource = reproject(atBase, base, source);
        return polygonContains(*polygon->getGeometry(), inSource.getX(), inSource.getY());
    }
    return false;
}

// `units` and `slack` must be in the coordinates of the feature's own tile layer. The slack widens
// lines and points only; a polygon has to contain the click.
bool featureHits(const DecodedFeature& feature, const NTMapPos& units, double slack) {
    if (feature.type == TileGeometryType::polygon) {
        NTMapPosVector outer;
        std::vector<NTMapPosVector> holes;
        // Part 0 becomes the outer ring and later parts become holes. The conditional appends a
        // hole only when i is above 0.
        for (size_t i = 0; i < feature.parts.size(); ++i) {
            NTMapPosVector ring;
            for (const auto& p : feature.parts[i]) ring.add({p.x, p.y});
            (i == 0 ? outer : holes.emplace_back()) = ring;
        }
        return polygonContains(NTPolygonGeometry(outer, holes), units.getX(), units.getY());
    }
    for (const auto& part : feature.parts) {
        std::vector<NTScreenPos> line;
        for (const auto& p : part) line.push_back({p.x, p.y});
        // A lone point is doubled into a segment of no length, so the polyline distance becomes
        // the distance to that point.
        if (line.size() == 1) line.push_back(line.front());
        if (distanceToPolyline(line, {units.getX(), units.getY()}) <= slack) return true;
    }
    return false;
}

bool clickTiles(const std::shared_ptr<NTVectorTileLayer>& layer, const MapCamera& camera, const NTMapPos& atBase) {
    auto listener = layer->getVectorTileEventListener();
    // Without a listener nothing can take the click, so no tile is fetched.
    if (!listener) return false;
    int zoom = layer->tileZoomFor(camera.zoom);
    // Bounds of no size cover just the clicked spot, and the first tile returned is used.
    auto covering = tilesCovering(NTMapBounds(atBase, atBase), zoom);
    if (covering.empty()) return false;
    auto decoded = layer->tile(covering.front());
    if (!decoded) return false;
    // Topmost first: later layers and later features draw over earlier ones.
    for (auto tileLayer = decoded->layers.rbegin(); tileLayer != decoded->layers.rend(); ++tileLayer) {
        // Worked out for each tile layer, because the extent can differ between layers of one
        // tile.
        NTMapPos units = mercatorToTileUnits(covering.front(), atBase, tileLayer->extent);
        // Converts the pixel slack to tile units, allowing for a tile drawn larger than its own
        // zoom. With extent 4096, scale 2 and the camera one zoom above the tile: 4 x 4096 / 256 =
        // 64, halved for the scale and again for the zoom, gives 16.
        double slack = kLineSlack * tileLayer->extent / 256 / camera.scale / std::exp2(camera.zoom - zoom);
        for (auto feature = tileLayer->features.rbegin(); feature != tileLayer->features.rend(); ++feature) {
            if (!featureHits(*feature, units, slack)) continue;
            auto info = std::make_shared<NTVectorTileClickInfo>(atBase, feature->id, tileLayer->name,
                                                                feature->properties, layer);
            if (listener->onVectorTileClicked(info)) return true;
        }
    }
    return false;
}
}  // namespace

void dispatchClick(const MapCamera& camera, const std::vector<std::shared_ptr<NTLayer>>& layers,
                   const NTProjection& base, const std::shared_ptr<NTMapEventListener>& mapListener,
                   const NTScreenPos& pos) {
    const NTMapPos atBase = camera.toMap(pos);
    // Done once for all layers together, since a marker in one layer can hide a marker in another.
    auto placed = placedElements(layers, camera, base);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!(*layer)->isShownAtZoom(camera.zoom)) continue;
        if (auto tiles = std::dynamic_pointer_cast<NTVectorTileLayer>(*layer)) {
            if (clickTiles(tiles, camera, atBase)) return;
            continue;
        }
        auto content =
            std::find_if(placed.begin(), placed.end(), [&](const PlacedLayer& p) { return p.layer == *layer; });
        // Layers that are not vector layers have no entry in `placed` and let the click through.
        if (content == placed.end()) continue;
        auto listener = content->layer->getVectorElementEventListener();
        if (!listener) continue;
        const NTProjection& source = *content->layer->getDataSource()->getProjection();
        for (auto entry = content->elements.rbegin(); entry != content->elements.rend(); ++entry) {
            if (!hits(*entry->element, source, base, camera, pos, atBase)) continue;
            // For a cluster this passes the built element; its members are not handed over.
            auto info = std::make_shared<NTVectorElementClickInfo>(atBase, pos, entry->element, *layer);
            if (listener->onVectorElementClicked(info)) return;
        }
    }
    if (mapListener) mapListener->onMapClicked(std::make_shared<NTMapClickInfo>(atBase, pos));
}

}  // namespace platform
