#pragma once
// The map view: an interface-kit view whose bounds (points) times the screen's scale give the
// pixels the camera shows, with options, the ordered layer list and the camera. Screen positions
// are in pixels. Camera moves take effect at once (a headless view has no frames to animate); tilt
// is kept as a value and the view is always seen from straight above. A tap on the view is a
// click; listeners run on the kit's own serial queue.
#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/map/MapCamera.h"
#include "platform/map/NTEventListeners.h"
#include "platform/map/NTLayers.h"
#include "platform/map/NTOptions.h"
#include "platform/ui/View.h"

namespace platform {

class NTMapView : public ui::View {
public:
    explicit NTMapView(ui::Rect frame = {});

    void setFrame(ui::Rect frame) override;
    void setBounds(ui::Rect bounds) override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    void didMoveToWindow() override;
    // Clicks where the tap landed.
    bool handleTap(ui::View& hit, ui::Point location) override;
    // Pictures show the map as the camera sees it.
    void draw(ui::DrawingContext& drawing) const override;

    const std::shared_ptr<NTOptions>& getOptions() const { return options_; }
    const std::shared_ptr<NTLayers>& getLayers() const { return layers_; }

    double getZoom() const;
    void setZoom(double zoom, double durationSeconds);  // kept inside the options' zoom range
    NTMapPos getFocusPos() const;                       // base projection
    void setFocusPos(const NTMapPos& pos, double durationSeconds);
    double getTilt() const;
    void setTilt(double tilt, double durationSeconds);  // degrees, 30 to 90
    double getRotation() const;
    void setRotation(double rotation, double durationSeconds);  // degrees, -180 to 180
    // Shows `bounds` inside `screenBounds` (pixels), as large as fits; with `integerZoom` the zoom
    // is rounded down to a whole level. Empty bounds change nothing.
    void moveToFitBounds(const NTMapBounds& bounds, const NTScreenBounds& screenBounds, bool integerZoom,
                         double durationSeconds);

    NTMapPos screenToMap(const NTScreenPos& pos) const;  // base projection, z = 0
    NTScreenPos mapToScreen(const NTMapPos& pos) const;

    void setMapEventListener(std::shared_ptr<NTMapEventListener> listener);
    std::shared_ptr<NTMapEventListener> getMapEventListener() const;

    // A tap at the screen position: on the kit's queue, the topmost element whose layer's listener
    // handles it gets it, else the map listener.
    void click(const NTScreenPos& pos);

    MapCamera camera() const;
    const DispatchQueue& kitQueue() const { return kitQueue_; }

private:
    // The camera is read on the kit's queue too, so it keeps its own copy of the view's geometry.
    void takeGeometry();

    std::shared_ptr<NTOptions> options_;
    std::shared_ptr<NTLayers> layers_;
    DispatchQueue kitQueue_;
    mutable std::mutex mutex_;
    ui::Size points_;
    double scale_ = 1;
    NTMapPos focus_;
    double zoom_ = 0, tilt_ = 90, rotation_ = 0;
    std::shared_ptr<NTMapEventListener> mapListener_;
};

}  // namespace platform
