#pragma once
// The paged POI detail screen as the selected-POI box opens it: the box's points read back from the
// store, the screen's route button and the page shown last, when the screen closes, told to the box.
#include <cstddef>
#include <memory>

#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"

namespace palvexa {

class PoiDetailsForBox final : public BoxPoiDetails, public PoiDetailsOpener {
public:
    // The screen on the stored POIs among `pois`, in their order; none when none is stored.
    static std::shared_ptr<PoiDetailsForBox> make(const SearchServices& services, const MapPoints& pois,
                                                  platform::ui::WeakRef<BoxPoiDetailsOpener> box);

    PoiDetailsForBox(PoiDetailsNeighbours neighbours, std::vector<std::shared_ptr<_Poi>> pois,
                     platform::ui::WeakRef<BoxPoiDetailsOpener> box);

    // BoxPoiDetails
    std::shared_ptr<platform::ui::ViewController> viewController() override { return screen_; }
    void setPageIndicatorHidden(bool hidden) override { screen_->setPageIndicatorHidden(hidden); }
    void showPage(int index) override;
    void copyRouteButtonTexts(const RouteButton& from) override;

    // PoiDetailsOpener: the screen, closing, names the page it showed last.
    std::size_t currentPoiCount() const override { return screen_->pois.size(); }
    void showPoiAt(std::size_t index, bool animated) override;
    void routeChosen(RouteButton& pressed) override;

private:
    std::shared_ptr<PoisDetailsViewController> screen_;
    platform::ui::WeakRef<BoxPoiDetailsOpener> box_;
};

// The process's detail screens for the box, over the search's services.
class PoiDetailsForBoxMaker final : public BoxPoiDetailsMaker {
public:
    explicit PoiDetailsForBoxMaker(SearchServices services) : services_(std::move(services)) {}
    std::shared_ptr<BoxPoiDetails> makePoiDetails(const MapPoints& pois,
                                                  platform::ui::WeakRef<BoxPoiDetailsOpener> opener) const override {
        return PoiDetailsForBox::make(services_, pois, opener);
    }

private:
    SearchServices services_;
};

}  // namespace palvexa
