/*
 * Connects the box of selected points with the paged detail screen. The points are looked up in
 * the store by id, and the screen is built on the ones found. Calls from the box go straight to
 * the screen, while the screen's closing page and route press come back through this object, which
 * passes them on only while the weakly held box still exists.
 */
#include "ViewControllers/Boxes/PoiDetailsForBox.h"

#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

std::shared_ptr<PoiDetailsForBox> PoiDetailsForBox::make(const SearchServices& services, const MapPoints& pois,
                                                         platform::ui::WeakRef<BoxPoiDetailsOpener> box) {
    std::vector<std::shared_ptr<_Poi>> stored;
    auto& view = *services.dataManager->container().viewContext();
    for (const auto& point : pois) {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("idPoi") == point->idPoi();
        // A point whose fetch fails or finds nothing is skipped, so page numbers count the stored
        // POIs and can differ from positions in `pois`: with the second of three points missing,
        // page 1 shows the third.
        if (const auto found = view.fetch(request); found && !found->empty()) stored.push_back(found->front());
    }
    if (stored.empty()) return nullptr;
    return std::make_shared<PoiDetailsForBox>(poiDetailsNeighbours(services), std::move(stored), std::move(box));
}

PoiDetailsForBox::PoiDetailsForBox(PoiDetailsNeighbours neighbours, std::vector<std::shared_ptr<_Poi>> pois,
                                   platform::ui::WeakRef<BoxPoiDetailsOpener> box)
    : screen_(PoisDetailsViewController::make(std::move(neighbours), std::move(pois), this)), box_(std::move(box)) {}

void PoiDetailsForBox::showPage(int index) {
    // Before the screen loads this chooses its first page; the route button follows at once.
    if (index < 0 || static_cast<std::size_t>(index) >= screen_->pois.size()) index = 0;
    screen_->selectIndex = index;
    screen_->pageIndicatorControl->currentPage = index;
    screen_->poiSelectedChanged(index);
}

void PoiDetailsForBox::copyRouteButtonTexts(const RouteButton& from) {
    auto& to = *screen_->routeButton;
    to.setMainLabelText(from.mainLabelText());
    to.setSecondLabelText(from.secondLabelText());
    to.setDetailLabelText(from.detailLabelText());
    to.configureTraitCollection();
}

void PoiDetailsForBox::showPoiAt(std::size_t index, bool) {
    if (auto* opener = box_.get()) opener->detailsClosed(static_cast<int>(index));
}

void PoiDetailsForBox::routeChosen(RouteButton& pressed) {
    if (auto* opener = box_.get()) opener->detailsRouteRequested(pressed);
}

}  // namespace palvexa
