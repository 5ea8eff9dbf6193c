/*
 * Keeps the camera's zoom, focus, rotation and tilt along with a copy of the view's size and
 * scale, all under one mutex. camera() gathers these, apart from tilt, into a MapCamera value that
 * conversions, fitting and clicks then use without the lock. Values from the options are fetched
 * before the lock is taken, so the two mutexes are not held together.
 */
#include "platform/map/NTMapView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/map/MapClicks.h"
#include "platform/map/MapRenderer.h"
#include "platform/ui/DrawingContext.h"

namespace platform {

NTMapView::NTMapView(ui::Rect frame)
    : ui::View(frame),
      options_(std::make_shared<NTOptions>()),
      layers_(std::make_shared<NTLayers>()),
      kitQueue_(DispatchQueue::serial("map kit")) {
    // Virtual calls made in the base constructor do not reach this class's overrides, so the first
    // geometry is taken here.
    takeGeometry();
}

void NTMapView::setFrame(ui::Rect frame) {
    ui::View::setFrame(frame);
    // This must follow the base call, since takeGeometry reads the bounds that the call has just
    // changed.
    takeGeometry();
}

void NTMapView::setBounds(ui::Rect bounds) {
    ui::View::setBounds(bounds);
    takeGeometry();
}

void NTMapView::traitCollectionDidChange(const ui::TraitCollection&) { takeGeometry(); }
void NTMapView::didMoveToWindow() { takeGeometry(); }

void NTMapView::draw(ui::DrawingContext& drawing) const {
    cairo_t* context = drawing.cairo();
    const ui::Rect area = bounds();
    // Spares a picture the size of the view and its copy.
    if (MapRenderer::drawInPlace(*this, context, area)) return;
    const auto picture = MapRenderer::render(*this);
    if (!picture || picture->getWidth() <= 0 || picture->getHeight() <= 0) return;
    // The picture is in pixels; the context is in the view's points.
    cairo_save(context);
    cairo_translate(context, area.minX(), area.minY());
    // A picture 200 pixels wide in an area 100 points wide is drawn at a scale of 0.5.
    cairo_scale(context, area.size.width / picture->getWidth(), area.size.height / picture->getHeight());
    cairo_set_source_surface(context, picture->surface(), 0, 0);
    cairo_paint(context);
    cairo_restore(context);
}

void NTMapView::takeGeometry() {
    ui::Size points = bounds().size;
    double scale = traitCollection().displayScale;
    std::lock_guard lock(mutex_);
    points_ = {std::max(0.0, points.width), std::max(0.0, points.height)};
    scale_ = scale;
}

bool NTMapView::handleTap(ui::View&, ui::Point location) {
    // Taps arrive in points: at scale 2, (10, 20) becomes pixel (20, 40).
    double scale = camera().scale;
    click({location.x * scale, location.y * scale});
    return true;
}

double NTMapView::getZoom() const {
    std::lock_guard lock(mutex_);
    return zoom_;
}

void NTMapView::setZoom(double zoom, double) {
    // NaN would pass through clamp and be stored. The clamp also needs an ordered range, which
    // setZoomRange in NTOptions ensures.
    if (!std::isfinite(zoom)) return;
    NTMapRange range = options_->getZoomRange();
    std::lock_guard lock(mutex_);
    zoom_ = std::clamp(zoom, range.getMin(), range.getMax());
}

NTMapPos NTMapView::getFocusPos() const {
    std::lock_guard lock(mutex_);
    return focus_;
}

void NTMapView::setFocusPos(const NTMapPos& pos, double) {
    if (!std::isfinite(pos.getX()) || !std::isfinite(pos.getY())) return;
    std::lock_guard lock(mutex_);
    focus_ = pos;
}

double NTMapView::getTilt() const {
    std::lock_guard lock(mutex_);
    return tilt_;
}

void NTMapView::setTilt(double tilt, double) {
    if (!std::isfinite(tilt)) return;
    std::lock_guard lock(mutex_);
    tilt_ = std::clamp(tilt, 30.0, 90.0);
}

double NTMapView::getRotation() const {
    std::lock_guard lock(mutex_);
    return rotation_;
}

void NTMapView::setRotation(double rotation, double) {
    if (!std::isfinite(rotation)) return;
    // The remainder lies from -180 to 180, so 270 becomes -90. Both ends mean the same direction,
    // and -180 is stored as 180: a rotation of 540 gives -180 and ends as 180.
    double turned = std::remainder(rotation, 360.0);
    std::lock_guard lock(mutex_);
    rotation_ = turned == -180 ? 180 : turned;
}

void NTMapView::moveToFitBounds(const NTMapBounds& bounds, const NTScreenBounds& screenBounds, bool integerZoom,
                                double durationSeconds) {
    if (bounds.isEmpty() || screenBounds.getWidth() <= 0 || screenBounds.getHeight() <= 0) return;
    MapCamera here = camera();
    NTMapRange range = options_->getZoomRange();
    // The upper limit is applied before rounding down: a fit of 18.2 under a limit of 17.5 gives
    // 17, where the other order would give 17.5. The clamp below can still raise the result to the
    // range's minimum, even if that is not a whole level.
    double zoom = std::min(MapCamera::zoomToFit(here, bounds, screenBounds), range.getMax());
    if (integerZoom) zoom = std::floor(zoom);
    here.zoom = std::clamp(zoom, range.getMin(), range.getMax());
    // Zoom and focus change under one lock, so camera() cannot pair the new zoom with the old
    // focus. The focus is worked out on the copy, which already has the final zoom.
    std::lock_guard lock(mutex_);
    zoom_ = here.zoom;
    focus_ = here.focusToCentre(bounds, screenBounds);
}

MapCamera NTMapView::camera() const {
    NTScreenPos offset = options_->getFocusPointOffset();
    std::lock_guard lock(mutex_);
    return {points_.width * scale_, points_.height * scale_, scale_, focus_, zoom_, rotation_, offset};
}

NTMapPos NTMapView::screenToMap(const NTScreenPos& pos) const { return camera().toMap(pos); }
NTScreenPos NTMapView::mapToScreen(const NTMapPos& pos) const { return camera().toScreen(pos); }

void NTMapView::setMapEventListener(std::shared_ptr<NTMapEventListener> listener) {
    std::lock_guard lock(mutex_);
    mapListener_ = std::move(listener);
}

std::shared_ptr<NTMapEventListener> NTMapView::getMapEventListener() const {
    std::lock_guard lock(mutex_);
    return mapListener_;
}

void NTMapView::click(const NTScreenPos& pos) {
    MapCamera at = camera();
    auto layers = layers_->getAll();
    auto base = options_->getBaseProjection();
    auto mapListener = getMapEventListener();
    // The task captures the camera of the moment of the tap and shared pointers instead of this,
    // so later camera moves do not shift the click and the task does not touch the view.
    kitQueue_.async([at, layers, base, mapListener, pos] { dispatchClick(at, layers, *base, mapListener, pos); });
}

}  // namespace platform
