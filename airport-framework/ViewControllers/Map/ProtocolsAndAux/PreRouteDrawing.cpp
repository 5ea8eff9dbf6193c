/*
 * Draws a computed route as one job on the serial drawing queue. The job makes or clears the
 * shared vector layer, adds the lines and then the markers, sends the camera move to the main
 * queue and calls the completion. The layer pointer sits behind a mutex, since the job fills the
 * slot while the owner reads or empties it from other queues. A new layer is put on the map by a
 * main-queue step that first checks the layer is still the current one.
 */
#include "ViewControllers/Map/ProtocolsAndAux/PreRouteDrawing.h"

#include <mutex>
#include <optional>

#include "Common/Constants.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "Model/Route/PointInMap.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/ui/Image.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::NTMapPos;

// Jobs share ownership of this, so a drawing that outlives the owner still has a valid mutex and
// slot.
struct DrawPreRoutes::SharedLayer {
    mutable std::mutex mutex;
    std::shared_ptr<platform::NTVectorLayer> layer;
};

namespace {

constexpr std::int32_t kStopPriority = 2000;

// The local static builds the style at the first call and every later route shares it. If the
// image cannot be turned into a bitmap, the style is built without one.
std::shared_ptr<platform::NTMarkerStyle> startStyle() {
    static const auto style = [] {
        platform::NTMarkerStyleBuilder builder;
        builder.setSize(50);
        if (const auto bitmap = platform::NTBitmapUtils::createBitmapFromUIImage(
                platform::ui::Image::named("point_00-selmk", Constants::SDK_BUNDLE()))) {
            builder.setBitmap(bitmap->getResizedBitmap(100, 100));
        }
        builder.setPlacementPriority(kStopPriority);
        builder.setHideIfOverlapped(false);
        return builder.buildStyle();
    }();
    return style;
}

void addStepLines(platform::NTLocalVectorDataSource& source, const Step& step, std::int64_t building,
                  std::int64_t level) {
    const platform::NTMapPosVector points(step.geometry.points);
    using Styles = std::pair<std::shared_ptr<platform::NTLineStyle>, std::shared_ptr<platform::NTLineStyle>>;
    // Building -1 is tested before the floor. With building 3, level 1 shown, a step in building 3
    // on level 1 gets the main pair, one on level 2 or in building 4 gets the hide pair, and one
    // in building -1 gets the complete pair.
    const auto [back, front] = step.geometry.buildingID == -1
                                   ? Styles{MapStyleProvider::completeBackStyle(), MapStyleProvider::completeStyle()}
                               : step.geometry.buildingID == building && step.geometry.levelID == level
                                   ? Styles{MapStyleProvider::mainBackStyle(), MapStyleProvider::mainStyle()}
                                   : Styles{MapStyleProvider::hideBackMainStyle(), MapStyleProvider::hideMainStyle()};
    // The back line is added before the front one so that the front is drawn over it and the back
    // shows as a border.
    source.add(std::make_shared<platform::NTLine>(points, back));
    source.add(std::make_shared<platform::NTLine>(points, front));
}

// Runs on the drawing queue: every element of the route on the layer's cleared source.
void addRouteElements(platform::NTLocalVectorDataSource& source, const Route& route, std::int64_t building,
                      std::int64_t level) {
    if (route.outdoorRoute) {
        for (const auto& style : {MapStyleProvider::outBackStyle(), MapStyleProvider::outStyle()}) {
            // An outdoor route may answer no line for a style; the null is skipped rather than
            // added to the source.
            if (auto line = route.outdoorRoute->lineToDraw(style)) source.add(line);
        }
    }
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.steps) addStepLines(source, step, building, level);
    }
    // The checks run left to right, each guarding the front() that follows it; front() on an empty
    // vector is undefined.
    if (route.isUserOrigin && !route.stretchs.empty() && !route.stretchs.front().steps.empty() &&
        !route.stretchs.front().steps.front().geometry.points.empty()) {
        source.add(std::make_shared<platform::NTMarker>(route.stretchs.front().steps.front().geometry.points.front(),
                                                        startStyle()));
    }
    const auto& projection = *source.getProjection();
    for (const auto& poi : route.pois) {
        // A stop that is no PointInMap has no selection style to draw with, so it gets no marker.
        const auto inMap = std::dynamic_pointer_cast<const PointInMap>(poi);
        if (!inMap) continue;
        // Stops hold longitude and latitude and must be projected into the source's coordinates,
        // whereas the step points above are used as they are.
        source.add(std::make_shared<platform::NTMarker>(projection.fromWgs84({poi->lon(), poi->lat()}),
                                                        inMap->poiSelectionStyle(kStopPriority)));
    }
}

}  // namespace

// preRouteSelf_ is a lifetime token: queued work holds only a weak pointer to it, so lock() fails
// once the owner's members are gone and the raw pointer inside is not followed.
DrawPreRoutes::DrawPreRoutes()
    : layer_(std::make_shared<SharedLayer>()), preRouteSelf_(std::make_shared<DrawPreRoutes*>(this)) {}

DrawPreRoutes::~DrawPreRoutes() = default;

std::shared_ptr<platform::NTVectorLayer> DrawPreRoutes::preRouteLayer() const {
    std::lock_guard lock(layer_->mutex);
    return layer_->layer;
}

std::shared_ptr<platform::NTVectorLayer> DrawPreRoutes::takePreRouteLayer() {
    std::lock_guard lock(layer_->mutex);
    // Swapping under the lock hands the layer to one caller only; a drawing that follows finds the
    // slot empty and makes a new layer.
    return std::exchange(layer_->layer, nullptr);
}

void DrawPreRoutes::placeOnMap(const std::shared_ptr<platform::NTVectorLayer>& layer) {
    // A reset since the drawing took the layer away: it stays off the map.
    if (preRouteLayer() == layer) addLayerBehindBlueDot(layer);
}

void DrawPreRoutes::drawPreRoute(const Route& route, std::int64_t floorID, std::int64_t buildingID, bool isFirst,
                                 std::function<void(bool)> completion) {
    // Without a map nothing is queued, and the completion is not called.
    const auto map = mapView();
    if (!map) return;
    drawRouteSerialQueue().async([owner = std::weak_ptr(preRouteSelf_), shared = layer_, map, route, floorID,
                                  buildingID, isFirst, completion = std::move(completion)] {
        std::shared_ptr<platform::NTVectorLayer> layer;
        bool made = false;
        {
            // The lock covers only the slot. Drawing goes on through the local pointer, so a
            // reader on the main queue does not wait for the whole route.
            std::lock_guard lock(shared->mutex);
            if (!shared->layer) {
                shared->layer = std::make_shared<platform::NTVectorLayer>(
                    std::make_shared<platform::NTLocalVectorDataSource>(map->getOptions()->getBaseProjection()));
                made = true;
            }
            layer = shared->layer;
        }
        layer->getDataSource()->clear();
        // Only a layer made by this job needs placing; a reused one was already sent to the map by
        // the job that made it.
        if (made) {
            // Where the layer goes depends on the owner's position layer, which the main queue owns.
            platform::onMain([owner, layer] {
                if (const auto self = owner.lock()) (*self)->placeOnMap(layer);
            });
        }
        addRouteElements(*layer->getDataSource(), route, buildingID, floorID);

        const auto focus = route.firstPointIn(static_cast<int>(buildingID), static_cast<int>(floorID));
        if (isFirst) {
            if (!route.stretchs.empty()) {
                platform::onMain([map, bbox = route.stretchs.front().bbox] {
                    const auto& screen = platform::ui::Screen::main();
                    const double scale = screen.scale();
                    const auto size = screen.bounds().size;
                    // Points are multiplied by the scale to give pixels: on a 390 by 844 screen at
                    // scale 3 the two pairs are (60, 720) and (1050, 1857).
                    map->moveToFitBounds(
                        bbox, {{20 * scale, 240 * scale}, {(size.width - 40) * scale, (size.height - 225) * scale}},
                        false, 0);
                });
            }
        } else if (focus) {
            platform::onMain([map, focus = *focus] {
                // At zoom 17 the camera goes to 19 and centres on the point; at 18.5 neither zoom
                // nor position changes, even if the point is out of view.
                if (map->getZoom() >= 18) return;
                map->setZoom(19, 0);
                map->setFocusPos(focus, 0.25);
            });
        }
        if (completion) completion(!isFirst && !focus);
    });
}

}  // namespace palvexa
