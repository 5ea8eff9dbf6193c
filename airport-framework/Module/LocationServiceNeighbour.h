#pragma once
// The product's location service as the module facade connects it by default: the open airport and
// the geofence sessions come from the data manager, and reached geofences go to the host's closure
// on the module.
#include <functional>
#include <memory>

#include "Model/Geofence/GeofenceManager.h"
#include "Module/ModuleNeighbours.h"
#include "Position/MultisourceLocation.h"

namespace palvexa {

class DataManager;
class IndoorModule;

// Hands each reached geofence to the module's enterInGeofenceAction; no map controller exists to
// show it in a banner instead.
class HostGeofenceAudience : public GeofenceAudience {
public:
    explicit HostGeofenceAudience(std::function<IndoorModule&()> module);

    bool hasMapController() const override { return false; }
    bool isMapScreenVisible() const override { return false; }
    bool enterInGeofenceAction(const GeofenceNew& message) override;

private:
    std::function<IndoorModule&()> module_;
};

// The airport open in the data manager as the kit-fix processing reads it; call on the main queue.
std::optional<OpenAirport> openAirportOf(const DataManager& manager);

// The location service as the module facade drives it.
class LocationServiceForModule : public ModuleLocationService {
public:
    explicit LocationServiceForModule(std::shared_ptr<MultisourceLocation> service) : service_(std::move(service)) {}

    const std::shared_ptr<MultisourceLocation>& service() const { return service_; }

    void becomeLocationManagerDelegate() override { service_->becomeLocationManagerDelegate(); }
    void setRequestIfNeed(bool requestIfNeed) override { service_->setRequestIfNeed(requestIfNeed); }
    void startServices() override { service_->startServices(); }
    std::optional<platform::Value::Dictionary> userLastPos() const override { return service_->userLastPos(); }
    void filterGeofencesByUserNotification() override { service_->filterGeofencesByUserNotification(); }

private:
    std::shared_ptr<MultisourceLocation> service_;
};

// The location service over the data manager and the kit's shared location manager.
std::shared_ptr<MultisourceLocation> makeLocationServiceNeighbour(std::shared_ptr<DataManager> manager,
                                                                  std::shared_ptr<GeofenceAudience> audience);

}  // namespace palvexa
