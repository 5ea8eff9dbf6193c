#pragma once
// The data manager and the location service as the map controller's neighbours.
#include <memory>

#include "ViewControllers/Map/MapControllerNeighbours.h"

namespace palvexa {

class DataManager;
class MultisourceLocation;

class DataManagerForMap : public MapAirportStore {
public:
    explicit DataManagerForMap(std::shared_ptr<DataManager> manager) : manager_(std::move(manager)) {}
    std::shared_ptr<_Airport> crtAirport() const override;
    void setCrtAirport(std::shared_ptr<_Airport> airport) override;
    std::shared_ptr<platform::ManagedObjectContext> viewContext() override;
    std::shared_ptr<platform::ManagedObjectContext> drawBackMoc() override;

private:
    std::shared_ptr<DataManager> manager_;
};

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
    std::weak_ptr<const LocationService> locations() const override;

private:
    std::shared_ptr<MultisourceLocation> service_;
};

}  // namespace palvexa
