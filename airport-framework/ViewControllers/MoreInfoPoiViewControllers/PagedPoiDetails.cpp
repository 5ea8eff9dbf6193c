/*
 * Builds the details screen for a list of POIs, handing it the stored neighbours and the opener,
 * and answers it as a PoiDetailsScreen.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/PagedPoiDetails.h"

#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"

namespace palvexa {

std::shared_ptr<PoiDetailsScreen> PagedPoiDetails::makePoiDetails(
    const std::vector<std::shared_ptr<_Poi>>& pois, platform::ui::WeakRef<PoiDetailsOpener> opener) const {
    return PoisDetailsViewController::make(neighbours_, pois, opener);
}

}  // namespace palvexa
