#pragma once
// The data manager as the module reads it: a test's store and its open airport, with the download and
// catalogue requests left out.
#include <memory>
#include <string>
#include <vector>

#include "Model/DataManager.h"
#include "Module/ModuleNeighbours.h"

namespace palvexa::testing {

class StoredAirports : public ModuleDataManager {
public:
    explicit StoredAirports(std::shared_ptr<DataManager> manager) : manager_(std::move(manager)) {}
    std::shared_ptr<platform::ManagedObjectContext> viewContext() override {
        return manager_->container().viewContext();
    }
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override { return manager_->backMOC(); }
    std::shared_ptr<_Airport> crtAirport() const override { return manager_->crtAirport(); }
    void setCrtAirport(std::shared_ptr<_Airport> airport) override { manager_->setCrtAirport(std::move(airport)); }
    void requestCatalogIfIdle() override {}
    void getOrUpdateAirportInfo(const std::string&) override {}
    void invalidateLocalizedDatas() override {}
    void deleteNotUseAirport(const std::vector<std::string>&) override {}

private:
    std::shared_ptr<DataManager> manager_;
};

}  // namespace palvexa::testing
