/*
 * Draws the walked and remaining parts of a route as vector lines on one map layer. drawRoute and
 * deleteRoutesAfterRecalculate only queue work on the serial route queue; draw then gets or makes
 * the layer, sorts the visible steps by the matched position and swaps the old lines for new ones.
 * The layer is put on the map from the main queue, so routeMutex_ guards the layer, the label and
 * the list of drawn elements. The text label lives in the same layer and disappears with it.
 */
#include "ViewControllers/Map/ProtocolsAndAux/DrawRoute.h"

#include "Common/Constants.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapConversions.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTLocalVectorDataSource.h"

namespace palvexa {

namespace {

using platform::NTLine;
using platform::NTLineStyle;
using platform::NTVectorElementVector;

bool isBusOrTrain(SpecialStep sp) { return sp.rawValue == SpecialStep::train || sp.rawValue == SpecialStep::bus; }

// Whether the step shows on that building and floor (absent ones count as 0).
bool isVisible(const Step& step, const Step* before, std::int64_t building, std::int64_t floor) {
    // Any indoor step on the shown floor counts here, whatever its building; -1 marks an outdoor
    // step, which must not match by floor number alone.
    if (step.geometry.buildingID != -1 && step.geometry.levelID == floor) return true;
    // A ride shows when no building is on view (-1), or on the building and floor where it
    // arrives.
    if (isBusOrTrain(step.specialStep) &&
        (building == -1 || (step.buildingAfter == building && step.floorAfter == floor)))
        return true;
    // The step after a ride also shows on the building and floor the ride itself is stored under.
    return before && isBusOrTrain(before->specialStep) && before->geometry.buildingID == building &&
           before->geometry.levelID == floor;
}

std::shared_ptr<NTLine> wholeLine(const StepGeometry& geometry, std::shared_ptr<NTLineStyle> style) {
    // A fresh position list per call, because it is moved into the line; a back line and its front
    // line each need their own.
    platform::NTMapPosVector poses;
    for (const auto& point : geometry.points) poses.add({point.getX(), point.getY()});
    return std::make_shared<NTLine>(std::move(poses), std::move(style));
}

}  // namespace

// Expires the weak pointers held by queued blocks, so a block that starts later finds no owner and
// does nothing.
DrawRoute::~DrawRoute() { self_.reset(); }

std::shared_ptr<platform::NTVectorLayer> DrawRoute::routeLayer() const {
    std::lock_guard lock(routeMutex_);
    return routeLayer_;
}

std::shared_ptr<platform::NTText> DrawRoute::routePoiLabel() const {
    std::lock_guard lock(routeMutex_);
    return routePoiLabel_;
}

void DrawRoute::drawRoute(std::shared_ptr<const Route> route, const PointInRoute& position) {
    if (!route) return;
    // The block shares ownership of the route and copies the position, so the caller may drop or
    // change both before it runs.
    drawRouteSerialQueue().async([weak = std::weak_ptr(self_), route = std::move(route), position] {
        if (const auto self = weak.lock()) (*self)->draw(*route, position);
    });
}

void DrawRoute::deleteRoutesAfterRecalculate() {
    drawRouteSerialQueue().async([weak = std::weak_ptr(self_)] {
        if (const auto self = weak.lock()) (*self)->removeRouteLayer();
    });
}

void DrawRoute::removeRouteLayer() {
    std::lock_guard lock(routeMutex_);
    // The layer leaves the map before the pointer is cleared; with no map only the members are
    // reset, and the next draw builds a new layer.
    if (routeLayer_)
        if (const auto map = mapView()) map->getLayers()->remove(routeLayer_);
    routeLayer_ = nullptr;
    routePoiLabel_ = nullptr;
}

std::shared_ptr<platform::NTLocalVectorDataSource> DrawRoute::checkOrCreateLayerIfNeeded(const Route& route) {
    {
        std::lock_guard lock(routeMutex_);
        // An existing layer is reused as it is, so the place markers below are added once per
        // layer and later draws replace only lines.
        if (routeLayer_) return routeLayer_->getDataSource();
    }
    const auto map = mapView();
    if (!map) return nullptr;
    const auto projection = map->getOptions()->getBaseProjection();
    auto source = std::make_shared<platform::NTLocalVectorDataSource>(projection);
    auto layer = std::make_shared<platform::NTVectorLayer>(source);
    for (const auto& place : route.pois) {
        if (!place) continue;
        if (const auto style = placeSelectionStyle(*place, kPlacePriority))
            source->add(
                std::make_shared<platform::NTMarker>(projection->fromWgs84({place->lon(), place->lat()}), style));
    }
    {
        // The layer is published before it is on the map, so a clearing can already drop it. The
        // element list starts empty because the earlier elements belonged to another data source.
        std::lock_guard lock(routeMutex_);
        routeLayer_ = layer;
        strechVectorLayerVector_ = {};
    }
    // The position layer is the owner's to make, on the main queue: the route layer goes under it there,
    // unless a clearing came first.
    platform::onMain([weak = std::weak_ptr(self_), layer] {
        const auto self = weak.lock();
        if (!self) return;
        DrawRoute& owner = **self;
        std::lock_guard lock(owner.routeMutex_);
        // Compares layers, not just null: if this one was cleared and another made meanwhile,
        // adding it would leave on the map a layer that removeRouteLayer no longer knows.
        if (owner.routeLayer_ == layer) owner.addLayerBehindBlueDot(layer);
    });
    return source;
}

void DrawRoute::draw(const Route& route, const PointInRoute& p) {
    // A point matched on another route (before a recalculation) is not drawn.
    if (p.stretchIndex < 0 || static_cast<size_t>(p.stretchIndex) >= route.stretchs.size() || p.stepIndex < 0 ||
        static_cast<size_t>(p.stepIndex) >= route.stretchs[p.stretchIndex].steps.size())
        return;
    const auto source = checkOrCreateLayerIfNeeded(route);
    if (!source) return;
    const auto [shownBuilding, shownFloor] = shownBuildingAndFloor();
    const std::int64_t building = shownBuilding.value_or(0), floor = shownFloor.value_or(0);

    NTVectorElementVector walked, current;
    const int P = p.stretchIndex, Q = p.stepIndex;
    // Stretches after the matched one are not drawn. With P = 1 and Q = 2, visible steps of
    // stretch 0 and steps 0 and 1 of stretch 1 are walked, step 2 is split at the position, and
    // steps 3 onwards are ahead.
    for (int i = 0; i < static_cast<int>(route.stretchs.size()) && i <= P; ++i) {
        const auto& steps = route.stretchs[i].steps;
        for (int j = 0; j < static_cast<int>(steps.size()); ++j) {
            const Step& step = steps[j];
            // The previous step is looked up within the same stretch only, so a stretch's first
            // step never shows because of a ride before it.
            if (!isVisible(step, j > 0 ? &steps[j - 1] : nullptr, building, floor)) continue;
            const bool outside = step.geometry.buildingID == -1;
            const auto aheadBack = outside ? MapStyleProvider::outBackStyle() : MapStyleProvider::mainBackStyle();
            const auto ahead = outside ? MapStyleProvider::outStyle() : MapStyleProvider::mainStyle();
            if (i < P || j < Q) {
                // Each line is a pair: the back style, 6 wide, is added before the front style, 4
                // wide, which leaves a rim of 1 on either side.
                walked.add(wholeLine(step.geometry, MapStyleProvider::completeBackStyle()));
                walked.add(wholeLine(step.geometry, MapStyleProvider::completeStyle()));
            } else if (j == Q) {
                const auto& g = step.geometry;
                current.add(g.lineToDrawToPoint(p.pos, p.geometryIndexBefore, MapStyleProvider::completeBackStyle()));
                current.add(g.lineToDrawToPoint(p.pos, p.geometryIndexBefore, MapStyleProvider::completeStyle()));
                current.add(g.lineToDrawFromPoint(p.pos, p.geometryIndexBefore, aheadBack));
                current.add(g.lineToDrawFromPoint(p.pos, p.geometryIndexBefore, ahead));
            } else {
                current.add(wholeLine(step.geometry, aheadBack));
                current.add(wholeLine(step.geometry, ahead));
            }
        }
    }
    std::lock_guard lock(routeMutex_);
    // Removes exactly what the previous draw added, leaving the place markers and the label in the
    // source.
    source->removeAll(strechVectorLayerVector_);
    source->addAll(walked);
    source->addAll(current);
    // Walked lines join the list after the drawing is done, so that the next draw removes both
    // groups.
    for (const auto& element : walked.items()) current.add(element);
    strechVectorLayerVector_ = std::move(current);
}

void DrawRoute::addText(const std::string& text, double inLon, double andLat) {
    std::lock_guard lock(routeMutex_);
    // The label needs a route layer; before the first draw or after a clearing the call does
    // nothing.
    if (!routeLayer_) return;
    const auto& source = routeLayer_->getDataSource();
    // Only one label exists at a time, so the earlier one is taken out before its pointer is
    // overwritten.
    if (routePoiLabel_) source->remove(routePoiLabel_);
    const auto pos = platform::NTEPSG3857().fromWgs84({inLon, andLat});
    platform::NTTextStyleBuilder builder;
    builder.setColor(toNTColor(Constants::Color::blackCoorBlue));
    builder.setStrokeWidth(2);
    builder.setStrokeColor({255, 255, 255, 255});
    builder.setFontSize(14);
    builder.setHideIfOverlapped(false);
    builder.setCausesOverlap(false);
    builder.setPlacementPriority(10);
    builder.setAnchorPoint(-1, 0);
    routePoiLabel_ = std::make_shared<platform::NTText>(pos, builder.buildStyle(), text);
    source->add(routePoiLabel_);
}

void DrawRoute::removeText() {
    std::lock_guard lock(routeMutex_);
    if (routeLayer_ && routePoiLabel_) routeLayer_->getDataSource()->remove(routePoiLabel_);
}

}  // namespace palvexa
