/*
 * Builds the chain list with one sectioned fetch and answers lookups from its result: make()
 * fetches before it constructs, so an instance holds finished sections.
 */
#include "ViewControllers/SearchViewControllers/Model/ListCompanyController.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"

namespace palvexa {

std::optional<ListCompanyController> ListCompanyController::make(DataManager& dataManager) {
    using platform::anyKey;
    using platform::key;
    const auto airport = dataManager.crtAirport();
    // Without an open airport the empty code matches nothing.
    const std::string icao = airport ? airport->icao().value_or("") : "";
    platform::FetchRequest<_Poi> request{
        _Poi::entityName,
        key("icao") == platform::Value(icao) && anyKey("subcategories.idSubcat") == platform::Value(kChainSubcategory),
        {{"pat_nombre", true}, {"idPoi", true}}};
    // The sections are cut along pat_nombre, which therefore has to stay the first sort key of the
    // request.
    platform::FetchedResultsController<_Poi> controller(std::move(request), dataManager.container().viewContext(),
                                                        "pat_nombre");
    if (!controller.performFetch()) return std::nullopt;
    return ListCompanyController(std::move(controller));
}

std::vector<std::shared_ptr<_Poi>> ListCompanyController::poisAtIndexPath(platform::ui::IndexPath indexPath) const {
    const auto& sections = fetchResultController.sections();
    // With 3 sections, items 0 to 2 are valid, while -1 or 3 gives an empty vector. The path's own
    // section number is not looked at.
    if (indexPath.item < 0 || indexPath.item >= static_cast<int>(sections.size())) return {};
    return sections[indexPath.item].objects;
}

}  // namespace palvexa
