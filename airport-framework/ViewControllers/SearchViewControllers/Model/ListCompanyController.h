#pragma once
// Brand chains: the open airport's airline POIs (subcategory 8) cut into one section per name,
// names ascending and each chain's POIs by id. Fetched once; later changes do not reach it.
#include <memory>
#include <optional>
#include <vector>

#include "Model/_Poi.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/IndexPath.h"

namespace palvexa {

class DataManager;

class ListCompanyController {
public:
    static constexpr std::int64_t kChainSubcategory = 8;

    // Fetches on the view context (main queue); nothing when the fetch fails.
    static std::optional<ListCompanyController> make(DataManager& dataManager);

    // The POIs of the chain at the index path's item; none when there are no chains.
    std::vector<std::shared_ptr<_Poi>> poisAtIndexPath(platform::ui::IndexPath indexPath) const;
    int numberOfChains() const { return static_cast<int>(fetchResultController.sections().size()); }

    platform::FetchedResultsController<_Poi> fetchResultController;

private:
    explicit ListCompanyController(platform::FetchedResultsController<_Poi> controller)
        : fetchResultController(std::move(controller)) {}
};

}  // namespace palvexa
