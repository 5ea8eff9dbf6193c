/*
 * Answers the inherited drawing code from plain public fields that a test sets, and records the
 * calls coming back in counters and lists that the test reads. Selecting a level goes further: it
 * notes the request, updates the shown level and then draws through the inherited functions.
 */
#pragma once
// A small owner of the map's drawing parts, standing in for the map controller: a map view, the
// position layer when one is made, and what it was asked to show.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "ViewControllers/Map/ProtocolsAndAux/AirportDrawing.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"
#include "ViewControllers/Map/ProtocolsAndAux/PoiSelection.h"
#include "ViewControllers/Map/ProtocolsAndAux/PreRouteDrawing.h"

namespace palvexa::testing {

class TestMap : public PoiSelection, public DrawPreRoutes, public BlueDotOwner {
public:
    // The fixed view size keeps screen positions comparable between runs.
    TestMap() : view(std::make_shared<platform::NTMapView>(platform::ui::Rect{{0, 0}, {390, 600}})) {}

    std::shared_ptr<platform::NTMapView> mapView() const override { return view; }
    std::shared_ptr<platform::NTLayer> drawBlueDotLayer() override {
        // Notes the calling queue even when there is no layer to return.
        positionLayerAsked.push_back(platform::DispatchQueue::main().isCurrent());
        return blueDot ? blueDot->vectorLayer : nullptr;
    }
    void buildingBoundTouched(std::int64_t buildingID, std::int64_t floorID) override {
        touched.emplace_back(buildingID, floorID);
    }
    std::shared_ptr<_Airport> currentAirport() const override { return airport; }
    std::shared_ptr<DataManager> airportStore() const override { return store; }
    platform::DispatchQueue drawRouteSerialQueue() const override { return routeQueue; }

    std::optional<std::int64_t> buildingID() const override { return shownBuilding; }
    std::optional<std::int64_t> floorID() const override { return shownFloor; }
    bool isTrain() const override { return train; }
    // Forwards with no places, so both forms are recorded and drawn in one path.
    void selectTerminal(std::int64_t buildID, std::int64_t floor) override { selectTerminal(buildID, floor, {}); }
    // Shows the level and draws its markers, as the controller does.
    void selectTerminal(std::int64_t buildID, std::int64_t floor, const MapPoints& pois) override {
        selected.emplace_back(buildID, floor);
        // The shown level is set before drawing, because the drawing code can ask for it through
        // buildingID and floorID. Note that changeFloor takes the floor first.
        shownBuilding = buildID;
        shownFloor = floor;
        changeFloor(floor, buildID);
        drawPois(buildID, floor, pois);
    }
    void switchOffFocusOrCourse() override { ++followingStopped; }
    void mapChanged() override { ++mapChecks; }
    void setCopyrightButtonHidden(bool hidden) override { copyrightHidden = hidden; }

    std::shared_ptr<platform::NTMapView> view;
    // Empty means no position layer, and the layer request then answers null.
    std::optional<DrawBlueDot> blueDot;
    std::shared_ptr<_Airport> airport;
    // Null unless a test sets it.
    std::shared_ptr<DataManager> store;
    // Serial, so route drawing jobs run one after another in the order queued.
    platform::DispatchQueue routeQueue = platform::DispatchQueue::serial("drawRouteQueue");
    // Both stay empty until a level is first selected or a test fills them in.
    std::optional<std::int64_t> shownBuilding;
    std::optional<std::int64_t> shownFloor;
    bool train = false;
    int followingStopped = 0;
    int mapChecks = 0;
    // Empty means it was not asked for, which differs from being asked to show the button.
    std::optional<bool> copyrightHidden;
    std::vector<bool> positionLayerAsked;  // each time, whether on the main queue
    std::vector<std::pair<std::int64_t, std::int64_t>> touched;
    // Building first, then floor, in call order with repeats kept: selecting level 101 of building
    // 1 twice leaves two (1, 101) pairs.
    std::vector<std::pair<std::int64_t, std::int64_t>> selected;
};

}  // namespace palvexa::testing
