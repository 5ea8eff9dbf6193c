#pragma once
// The product's data manager as the module facade sees it: each call goes straight through.
#include <memory>

#include "Module/ModuleNeighbours.h"

namespace palvexa {

class DataManager;

class DataManagerNeighbour : public ModuleDataManager {
public:
    explicit DataManagerNeighbour(std::shared_ptr<DataManager> manager);

    std::shared_ptr<platform::ManagedObjectContext> viewContext() override;
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override;
    std::shared_ptr<_Airport> crtAirport() const override;
    void setCrtAirport(std::shared_ptr<_Airport> airport) override;
    void requestCatalogIfIdle() override;
    void getOrUpdateAirportInfo(const std::string& icao) override;
    void invalidateLocalizedDatas() override;
    void deleteNotUseAirport(const std::vector<std::string>& keep) override;

private:
    std::shared_ptr<DataManager> manager_;
};

}  // namespace palvexa
