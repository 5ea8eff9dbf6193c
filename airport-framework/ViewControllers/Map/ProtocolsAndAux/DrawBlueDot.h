#pragma once
// The user's position on its own layer above every other: a dot, a heading cone under it and a
// translucent accuracy circle. It moves the camera with the user in the follow modes and switches
// the map to the user's building and level when indoors.
#include <cstdint>
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "Model/LocationService.h"
#include "platform/map/NTEventListeners.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

enum class BlueDotMode { location, onFocus, onCourse };

// What the position layer asks of the map that owns it.
class BlueDotOwner {
public:
    virtual ~BlueDotOwner() = default;
    virtual std::optional<std::int64_t> buildingID() const = 0;  // the shown building, -1 outdoors
    virtual std::optional<std::int64_t> floorID() const = 0;     // the shown level
    virtual bool isTrain() const = 0;                            // the user rides a train
    // Shows that building and level, with no selected points.
    virtual void selectTerminal(std::int64_t buildID, std::int64_t floorID) = 0;
};

// A tap on the dot: when the user is indoors, "DrawBlueDotLongPressDetect" with the position.
class Dotlistener : public platform::NTVectorElementEventListener {
public:
    explicit Dotlistener(std::weak_ptr<const LocationService> locations) : locations_(std::move(locations)) {}
    bool onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) override;

private:
    std::weak_ptr<const LocationService> locations_;
};

struct DrawBlueDot {
    static constexpr const char* LongPressDetect = "DrawBlueDotLongPressDetect";

    // The layer at the position; the caller puts `vectorLayer` on top of the map.
    DrawBlueDot(std::shared_ptr<platform::NTMapView> map, const InLocation& position,
                std::weak_ptr<const LocationService> locations = {});

    // Shows or hides the layer for the shown level and moves the camera for the mode; the caller
    // has placed the markers.
    void move(const InLocation& location, BlueDotMode mode, bool inNavigation, BlueDotOwner& owner) const;
    // The 100 corners of the accuracy circle, in the layer's projection.
    platform::NTMapPosVector getCirclePoints(double latitude, double longitude, double accuracy) const;

    std::shared_ptr<platform::NTMapView> map;
    std::shared_ptr<platform::NTVectorLayer> vectorLayer;
    std::shared_ptr<platform::NTProjection> projection;
    std::shared_ptr<platform::NTMarker> positionMarker;
    std::shared_ptr<platform::NTMarker> courseMarket;
    std::shared_ptr<platform::NTPolygon> accuracyPolygon;
    double xFocus = 0;  // pixels the focus point shifts left

private:
    std::shared_ptr<Dotlistener> dotlistener_;

    void changeIfNeedBuilding(std::optional<std::int64_t> building, std::int64_t floor, BlueDotOwner& owner) const;
};

}  // namespace palvexa
