#pragma once
// What the geofence banner asks of its screen: the screen a tap opens with the geofence's full
// message. The map screen hands in the framework's alert (GeofenceAlerts); without a maker a tap only
// closes the banner.
#include <memory>

#include "Model/Geofence/Geofence.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class GeofenceMessageMaker {
public:
    virtual ~GeofenceMessageMaker() = default;
    virtual std::shared_ptr<platform::ui::ViewController> messageScreen(const Geofence& geofence) const = 0;
};

struct BannerNeighbours {
    std::shared_ptr<const GeofenceMessageMaker> messages;
};

}  // namespace palvexa
