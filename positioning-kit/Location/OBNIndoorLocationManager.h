#pragma once
// The older interface for positioning in one building. It drives the shared location manager as
// its delegate, hands older-form indoor locations (and the not-in-building warning) to a block on
// the caller's queue, reduces states to started (1) or not (0), and moves locations onto a route.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Location/OBNIndoorRouteGeometry.h"
#include "Location/OBNLocationManager.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNIndoorLocation.h"
#include "Model/OBNIndoorRoute.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Value.h"

class OBNIndoorLocationManager;

class OBNIndoorLocationManagerDelegate {
public:
    virtual ~OBNIndoorLocationManagerDelegate() = default;
    virtual void indoorLocationManagerDidChangeState(OBNIndoorLocationManager&, std::int32_t) {}
    virtual void indoorLocationManagerDidFailWithError(OBNIndoorLocationManager&, const platform::Error&) {}
};

class OBNIndoorLocationManager : public OBNLocationDelegate,
                                 public std::enable_shared_from_this<OBNIndoorLocationManager> {
public:
    using Handler =
        std::function<void(const std::shared_ptr<OBNIndoorLocation>&, const std::optional<platform::Error>&)>;

    // The one manager; it becomes the shared location manager's delegate.
    static std::shared_ptr<OBNIndoorLocationManager> sharedManager();
    // A manager of its own over the given location manager, as its delegate (tests).
    static std::shared_ptr<OBNIndoorLocationManager> make(std::shared_ptr<OBNLocationManager> locationManager);

    // False, changing nothing, when the building's identifier is no valid building.
    bool startReportingIndoorLocation(const OBNBuilding& building, const std::optional<platform::DispatchQueue>& queue,
                                      const platform::Value::Dictionary& options, Handler handler);
    // False when positioning was not running.
    bool stopReportingIndoorLocation();

    // False, keeping the route in use, for a route without steps.
    bool adjustLocationToRoute(std::shared_ptr<OBNIndoorRoute> route);
    bool stopAdjustingLocation();
    bool isAdjustingLocation() const { return adjustingRoute != nullptr; }
    // The same location, moved onto the route when that is plausible.
    std::shared_ptr<OBNIndoorLocation> adjustLocation(const std::shared_ptr<OBNIndoorLocation>& location) const;
    // Any value with `x` and `y` numbers, such as an indoor location or point.
    template <class Point>
    bool isLocation(const Point& location, const OBNIndoorRoute& route) const {
        return OBNPointIsInsideRoute({location.x.doubleValue(), location.y.doubleValue()}, route);
    }

    void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>& location) override;
    void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) override;
    void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) override;

    std::int32_t state() const { return state_; }
    std::weak_ptr<OBNIndoorLocationManagerDelegate> delegate;
    platform::DispatchQueue callbackQueue = platform::DispatchQueue::main();
    Handler indoorLocationHandler;
    std::shared_ptr<OBNIndoorRoute> adjustingRoute;
    std::shared_ptr<OBNLocationManager> locationManager;
    platform::Value::Dictionary options;  // kept from the start; nothing reads it

private:
    explicit OBNIndoorLocationManager(std::shared_ptr<OBNLocationManager> manager)
        : locationManager(std::move(manager)) {}
    void deliver(std::shared_ptr<OBNIndoorLocation> location, std::optional<platform::Error> error);

    std::int32_t state_ = 0;
};
