#pragma once
// A small owner of the map's drawing parts, standing in for the map controller: a map view, the
// position layer when one is made, and what it was asked to show.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Model/_Airport.h"
#include "ViewControllers/Map/ProtocolsAndAux/AirportDrawing.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"

namespace palvexa::testing {

class TestMap : public DrawMapProtocol, public BlueDotOwner {
public:
    TestMap() : view(std::make_shared<platform::NTMapView>(platform::ui::Rect{{0, 0}, {390, 600}})) {}

    std::shared_ptr<platform::NTMapView> mapView() const override { return view; }
    std::shared_ptr<platform::NTLayer> drawBlueDotLayer() override { return blueDot ? blueDot->vectorLayer : nullptr; }
    void buildingBoundTouched(std::int64_t buildingID, std::int64_t floorID) override {
        touched.emplace_back(buildingID, floorID);
    }
    std::shared_ptr<_Airport> currentAirport() const override { return airport; }

    std::optional<std::int64_t> buildingID() const override { return shownBuilding; }
    std::optional<std::int64_t> floorID() const override { return shownFloor; }
    bool isTrain() const override { return train; }
    void selectTerminal(std::int64_t buildID, std::int64_t floor) override {
        selected.emplace_back(buildID, floor);
        shownBuilding = buildID;
        shownFloor = floor;
    }

    std::shared_ptr<platform::NTMapView> view;
    std::optional<DrawBlueDot> blueDot;
    std::shared_ptr<_Airport> airport;
    std::optional<std::int64_t> shownBuilding;
    std::optional<std::int64_t> shownFloor;
    bool train = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> touched;
    std::vector<std::pair<std::int64_t, std::int64_t>> selected;
};

}  // namespace palvexa::testing
