/*
 * Lets the map controller use a shared `MultisourceLocation` through the `MapLocationService`
 * interface alone.
 */
#pragma once
// The location service as the map controller's neighbour.
#include <memory>

#include "ViewControllers/Map/MapControllerNeighbours.h"

namespace palvexa {

// A forward declaration is enough while the header just stores a pointer; code that calls the
// service needs the full type.
class MultisourceLocation;

class LocationServiceForMap : public MapLocationService {
public:
    explicit LocationServiceForMap(std::shared_ptr<MultisourceLocation> service) : service_(std::move(service)) {}
    std::optional<InLocation> userPosition() const override;
    LocationStatus locationAvailable() const override;
    bool bluetoothAvaible() const override;
    void becomeLocationManagerDelegate() override;
    void setRequestIfNeed(bool requestIfNeed) override;
    void startServices() override;
    void setModeRouteOff(bool off) override;
    bool isTrain() const override;
    std::weak_ptr<const LocationService> locations() const override;

private:
    // Shared ownership, so the service lives at least as long as this adapter.
    std::shared_ptr<MultisourceLocation> service_;
};

}  // namespace palvexa
