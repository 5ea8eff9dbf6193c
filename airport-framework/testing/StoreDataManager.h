#pragma once
// The data manager as screens reach it through the module, over a test's own store: its view and import
// contexts, new background contexts from its container, and the airport the test holds open (with its
// control waits, when the test holds them). Downloads and catalogue requests are left out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FixtureAirports.h"
#include "Model/Controls.h"
#include "Module/ModuleNeighbours.h"

namespace palvexa::testing {

class StoreDataManager : public ModuleDataManager {
public:
    // The store, the open airport and the control waits are the test's own and outlive this.
    StoreDataManager(StoredAirportsStore& store, std::shared_ptr<_Airport>& airport,
                     const std::optional<AirportControls>* controls = nullptr)
        : store_(store), airport_(airport), controls_(controls) {}
    std::shared_ptr<platform::ManagedObjectContext> viewContext() override { return store_.view; }
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override { return store_.importContext; }
    std::shared_ptr<_Airport> crtAirport() const override { return airport_; }
    void setCrtAirport(std::shared_ptr<_Airport> airport) override { airport_ = std::move(airport); }
    void requestCatalogIfIdle() override {}
    void getOrUpdateAirportInfo(const std::string&) override {}
    void invalidateLocalizedDatas() override {}
    void deleteNotUseAirport(const std::vector<std::string>&) override {}
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() override {
        return store_.container->newBackgroundContext();
    }
    std::optional<AirportControls> crtAirportControls() const override {
        return controls_ ? *controls_ : ModuleDataManager::crtAirportControls();
    }

private:
    StoredAirportsStore& store_;
    std::shared_ptr<_Airport>& airport_;
    const std::optional<AirportControls>* controls_;
};

}  // namespace palvexa::testing
