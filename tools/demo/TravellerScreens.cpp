#include "TravellerScreens.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Model/DataManager.h"
#include "Model/Route/PointToVisit.h"
#include "Model/RouteModel/PMROption.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace {
// The sample airport's boarding gates.
constexpr std::int64_t kGateSubcategory = 601;
}  // namespace

bool chooseLiftsOnly(std::ostream& out, MapScreenHost& host, WindowPictures& pictures,
                     platform::ManualExecutor& executor) {
    std::shared_ptr<palvexa::ConfigViewController> page;
    bool tapped = false;
    // The map's first appearance invited to these options; the traveller skips the invitation.
    runOnMain([&] {
        auto* invitation =
            dynamic_cast<palvexa::PMRFirstLaunchVController*>(host.navigation().presentedViewController());
        if (invitation) platform::ui::SimulatedUser::tap(*invitation->skipButton);
    });
    executor.advanceBy(1.0);
    runOnMain([&] {
        page = palvexa::ConfigViewController::presentOver(host.navigation(), nullptr);
        page->view()->layoutIfNeeded();
        tapped = platform::ui::SimulatedUser::tap(*page->mainCell->switchPRM);
    });
    executor.advanceBy(1.0);
    const auto stored = platform::UserDefaults::standard().integer(palvexa::PMROption::kDefaultsKey);
    const auto picture = pictures.write(host, "04-prm-lifts-only");
    runOnMain([&] { platform::ui::SimulatedUser::tap(*page->backButton); });
    executor.advanceBy(1.0);
    out << "4. the reduced-mobility option set on the options screen: stored value " << stored
        << (stored == 1 ? " (lifts only)" : "") << ": " << picture.string() << "\n";
    return tapped && stored == 1;
}

std::shared_ptr<palvexa::_Poi> gateAwayFrom(const palvexa::InLocation& from) {
    std::shared_ptr<palvexa::_Poi> gate;
    runOnMain([&] {
        auto view = palvexa::DataManager::shared().container().viewContext();
        const auto gates = view->fetch(platform::FetchRequest<palvexa::_Poi>{
            palvexa::_Poi::entityName, platform::key("subcategori_0") == std::int64_t{kGateSubcategory}, {}});
        if (!gates || gates->empty()) return;
        gate = gates->front();
        for (const auto& candidate : *gates) {
            const auto place = palvexa::pointToVisit(candidate);
            if (place->building() == from.buildingID && place->level() != from.floorLevel) {
                gate = candidate;
                return;
            }
        }
    });
    return gate;
}

bool searchGate(std::ostream& out, MapScreenHost& host, WindowPictures& pictures, platform::ManualExecutor& executor,
                const std::shared_ptr<palvexa::_Poi>& gate) {
    const std::string name = gate->pat_nombre().value_or("");
    std::vector<std::string> chosen;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        palvexa::IndoorModule::SearchSelectPoiNotification, nullptr, [&](const platform::Notification& notification) {
            const auto pois = notification.userInfo.find("pois");
            if (pois == notification.userInfo.end() || !pois->second.asArray()) return;
            for (const auto& id : *pois->second.asArray()) {
                if (const auto* text = id.asString()) chosen.push_back(*text);
            }
        });
    palvexa::MainSearchViewController* search = nullptr;
    runOnMain([&] {
        platform::ui::SimulatedUser::tap(*host.screen().searchButton);
        search = dynamic_cast<palvexa::MainSearchViewController*>(host.navigation().topViewController());
        if (search) platform::ui::SimulatedUser::type(*search->searchTextField, name);
    });
    executor.advanceBy(palvexa::MainSearchViewController::kDebounceSeconds + 0.1);
    std::optional<int> row;
    std::size_t rows = 0;
    runOnMain([&] {
        if (!search) return;
        search->searchTextField->resignFirstResponder();
        const auto& groups = search->listResultVC->searchFiltaredResult;
        rows = groups.size();
        for (std::size_t index = 0; index < groups.size() && !row; ++index) {
            if (groups[index].front()->pat_nombre() == name) row = static_cast<int>(index);
        }
    });
    const auto resultsPicture = pictures.write(host, "05-search-results");
    runOnMain([&] {
        if (!row) return;
        host.window().layoutIfNeeded();
        if (auto* cell = search->listResultVC->listTableView->cellForRow({0, *row})) {
            platform::ui::SimulatedUser::tap(*cell);
        }
    });
    executor.advanceBy(1.0);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    const auto chosenPicture = pictures.write(host, "05-gate-chosen");
    const bool found = row && std::ranges::find(chosen, gate->idPoiText().value_or("")) != chosen.end();
    out << "5. the search: \"" << name << "\" typed, " << rows << " rows, "
        << (found ? "the gate picked and handed to the map screen" : "the gate not found") << ": "
        << resultsPicture.string() << ", " << chosenPicture.string() << "\n";
    return found;
}
