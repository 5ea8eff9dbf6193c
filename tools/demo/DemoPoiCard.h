#pragma once
// The product's selected-POI box as the map screen's POI card, as the demo host connects it: laid
// over the map screen, its close button closing the card and its route button opening the route
// preview through the map screen.
#include <functional>
#include <memory>
#include <vector>

#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/MapScreenNeighbours.h"

class DemoPoiCard : public palvexa::MapPoiCard {
public:
    // Null when `screen` shows no map to lay a card over.
    static std::shared_ptr<DemoPoiCard> make(platform::ui::ViewController& screen, std::function<void()> close,
                                             palvexa::MapScreenNeighbours::RouteAction goToRoute);

    void setPois(std::vector<std::shared_ptr<palvexa::_Poi>> pois) override;
    void reorder(std::shared_ptr<palvexa::_Poi> first) override;
    void open() override;
    void close() override;
    bool showsStoredPoi() const override { return true; }
    void removeFromScreen() override;
    platform::ui::View* routeButton() override { return box_->routeButton.get(); }

    palvexa::MultiPoiBoxVController& box() { return *box_; }

private:
    DemoPoiCard(std::function<void()> close, palvexa::MapScreenNeighbours::RouteAction goToRoute);

    std::shared_ptr<palvexa::MultiPoiBoxVController> box_;
    std::function<void()> close_;
    palvexa::MapScreenNeighbours::RouteAction goToRoute_;
};
