#pragma once
// The paged POI detail screen as the selected-POI box opens it: the box's points read back from the
// store, the box's route action on the screen's route button, and the page shown last handed back
// when the screen closes.
#include <cstddef>
#include <functional>
#include <memory>

#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"

namespace palvexa {

class PoiDetailsForBox final : public BoxPoiDetails, public PoiDetailsOpener {
public:
    // The screen on the stored POIs among `pois`, in their order; none when none is stored.
    static std::shared_ptr<PoiDetailsForBox> make(const SearchServices& services, const MapPoints& pois);

    PoiDetailsForBox(PoiDetailsNeighbours neighbours, std::vector<std::shared_ptr<_Poi>> pois);

    // BoxPoiDetails
    std::shared_ptr<platform::ui::ViewController> viewController() override { return screen_; }
    void setPageIndicatorHidden(bool hidden) override { screen_->setPageIndicatorHidden(hidden); }
    void showPage(int index) override;
    void setGoToRouteAction(std::function<void(RouteButton&)> action) override;
    void copyRouteButtonTexts(const RouteButton& from) override;
    void setClosedAction(std::function<void(int shownPage)> action) override { closed_ = std::move(action); }

    // PoiDetailsOpener: the screen, closing, names the page it showed last.
    std::size_t currentPoiCount() const override { return screen_->pois.size(); }
    void showPoiAt(std::size_t index, bool animated) override;
    void routeChosen(RouteButton& pressed) override;

private:
    std::shared_ptr<PoisDetailsViewController> screen_;
    std::function<void(RouteButton&)> goToRoute_;
    std::function<void(int)> closed_;
};

}  // namespace palvexa
