#pragma once
// A map owner with only what the marker drawing asks: a phone-sized view, the airport and its store,
// for tests and benchmarks that draw markers without a map screen.
#include <memory>

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerDrawing.h"
#include "platform/map/NTMapView.h"

namespace palvexa::testing {

class MarkerMapStub : public DrawMarkers {
public:
    std::shared_ptr<platform::NTMapView> mapView() const override { return view; }
    std::shared_ptr<platform::NTLayer> drawBlueDotLayer() override { return nullptr; }
    void buildingBoundTouched(std::int64_t, std::int64_t) override {}
    std::shared_ptr<_Airport> currentAirport() const override { return airport; }
    std::shared_ptr<DataManager> airportStore() const override { return store; }

    std::shared_ptr<platform::NTMapView> view =
        std::make_shared<platform::NTMapView>(platform::ui::Rect{{0, 0}, {390, 600}});
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<DataManager> store;
};

}  // namespace palvexa::testing
