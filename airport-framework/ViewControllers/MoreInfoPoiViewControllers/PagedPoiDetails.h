#pragma once
// The paged detail screen as openers make it, over the same neighbours each time.
#include <utility>

#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsNeighbours.h"

namespace palvexa {

class PagedPoiDetails final : public PoiDetailsMaker {
public:
    explicit PagedPoiDetails(PoiDetailsNeighbours neighbours) : neighbours_(std::move(neighbours)) {}

    std::shared_ptr<PoiDetailsScreen> makePoiDetails(const std::vector<std::shared_ptr<_Poi>>& pois,
                                                     platform::ui::WeakRef<PoiDetailsOpener> opener) const override;

private:
    PoiDetailsNeighbours neighbours_;
};

}  // namespace palvexa
