#pragma once
// Turns the heading marker (and, following the course, the map) towards the latest compass
// heading frame by frame, on a repeating main-queue timer standing in for the display's frames.
#include <memory>
#include <optional>

#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"
#include "platform/foundation/Timer.h"

namespace palvexa {

// What the animator turns; the map controller is the one.
class MapAnimatorTarget {
public:
    virtual ~MapAnimatorTarget() = default;
    virtual std::shared_ptr<platform::NTMapView> mapView() const = 0;
    // The position layer's heading marker; none while there is no position layer.
    virtual std::shared_ptr<platform::NTMarker> headingMarker() const = 0;
    virtual BlueDotMode blueDotMode() const = 0;
};

class MapAnimator {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    MapAnimator() = default;
    ~MapAnimator();
    MapAnimator(const MapAnimator&) = delete;
    MapAnimator& operator=(const MapAnimator&) = delete;

    // Setting a target starts the frames; clearing it stops them.
    void setMapVC(std::weak_ptr<MapAnimatorTarget> mapVC);

    double angularVelocity = 450;  // degrees per second
    std::optional<float> targetBlueDotAngle;

    // One frame's turn of `step` degrees from `current` towards `target`, the short way across
    // ±180, kept within -180..180; lands on the target when within the step.
    static float nextAngle(float current, float target, double step);

private:
    void start();
    void rotateAnimation(double frameSeconds);

    std::weak_ptr<MapAnimatorTarget> mapVC_;
    std::shared_ptr<platform::Timer> displayLink_;
};

}  // namespace palvexa
