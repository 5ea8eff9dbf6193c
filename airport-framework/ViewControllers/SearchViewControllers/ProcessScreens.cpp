#include "Module/DefaultNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/SearchScreenForModule.h"

namespace palvexa {
namespace {

// The search screen with the paged detail screen behind its rows' detail buttons. No map screen is
// built yet: members that open the map refuse.
class ProcessScreens : public ModuleScreens {
public:
    std::shared_ptr<ModuleMapScreen> makeIndoorMapViewController() override { return nullptr; }
    bool makesMapScreens() const override { return false; }
    std::shared_ptr<ModuleSearchScreen> makeMainSearchViewController() override {
        return std::make_shared<SearchScreenForModule>(std::make_shared<MainSearchViewController>(
            PoisDetailsViewController::openingDetails(SearchServices::process())));
    }
    void ensureSharedMapController() override {}
    std::shared_ptr<CustomLocation> customLocationWithParams(const std::vector<platform::URLQueryItem>&) override {
        return nullptr;
    }
};

}  // namespace

std::shared_ptr<ModuleScreens> processScreens() { return std::make_shared<ProcessScreens>(); }

}  // namespace palvexa
