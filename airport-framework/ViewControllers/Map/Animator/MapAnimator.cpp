/*
 * Runs a repeating timer while a target is set and, on each frame, turns the heading marker one
 * step towards targetBlueDotAngle. The map turns along in onCourse mode. Setting a target first
 * stops the previous timer, so two never run together.
 */
#include "ViewControllers/Map/Animator/MapAnimator.h"

#include <cmath>

namespace palvexa {

MapAnimator::~MapAnimator() {
    if (displayLink_) displayLink_->invalidate();
}

void MapAnimator::setMapVC(std::weak_ptr<MapAnimatorTarget> mapVC) {
    mapVC_ = std::move(mapVC);
    if (displayLink_) displayLink_->invalidate();
    displayLink_.reset();
    if (!mapVC_.expired()) start();
}

void MapAnimator::start() {
    // The animator invalidates the timer before it goes, so no frame outlives it.
    displayLink_ = platform::Timer::scheduled(kFrameSeconds, true,
                                              [this](platform::Timer& timer) { rotateAnimation(timer.interval()); });
}

float MapAnimator::nextAngle(float current, float target, double step) {
    const double t = target, c = current;
    // From -170 to 170 the way back over ±180 is 20 degrees, not 340, so the direction flips. With
    // a 7.5 degree step the angle goes to -177.5, then -185, which wraps to 175 and lies within a
    // step of 170.
    const bool acrossTheBack = std::abs(t) + std::abs(c) > 180 && std::abs(t + c) < 180;
    const bool positive = acrossTheBack ? c >= t : t >= c;
    double next = c + (positive ? step : -step);
    if (next < -180) next += 360;
    if (next > 180) next -= 360;
    // Returning the exact target lets rotateAnimation end the turn with a plain equality test.
    return static_cast<float>(std::abs(next - t) < step ? t : next);
}

void MapAnimator::rotateAnimation(double frameSeconds) {
    const auto mapVC = mapVC_.lock();
    if (!targetBlueDotAngle || !mapVC) return;
    const auto marker = mapVC->headingMarker();
    // Without a marker the target is kept, so the turn begins once a marker exists.
    if (!marker) return;
    const float next = nextAngle(marker->getRotation(), *targetBlueDotAngle, frameSeconds * angularVelocity);
    marker->setRotation(next);
    if (mapVC->blueDotMode() == BlueDotMode::onCourse) {
        if (const auto map = mapVC->mapView()) map->setRotation(next, 0);
    }
    if (next == *targetBlueDotAngle) targetBlueDotAngle.reset();
}

}  // namespace palvexa
