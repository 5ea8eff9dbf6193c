/*
 * Plays a traveller on the real screens and judges each step by what the screens then show or
 * store. The gate from gateAwayFrom goes into searchGate, whose choice makes the map screen open
 * the card that openRoutePreview reads; the preview it returns is what startGuidance needs, and
 * leaveGuidance comes after the walk. Taps and typing run inside runOnMain, and advanceSettled
 * moves the executor's clock between them, so that one action has taken effect before the next
 * block looks at the result.
 */
#include "TravellerScreens.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Model/DataManager.h"
#include "Model/Route/PointToVisit.h"
#include "Model/RouteModel/PMROption.h"
#include "Module/IndoorModule.h"
#include "ProcessScreens.h"
#include "SettledTime.h"
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Survey/SurveyViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace {
// The sample airport's boarding gates.
constexpr std::int64_t kGateSubcategory = 601;
// The card computes the walk to the gate at once on the main queue; this is only a bound in real time.
constexpr double kCardRouteWaitSeconds = 15.0;
// How long the traveller waits for a banner over the search to go.
constexpr int kBannerWaitSeconds = 15;
}  // namespace

bool chooseLiftsOnly(std::ostream& out, MapScreenHost& host, WindowPictures& pictures,
                     platform::ManualExecutor& executor) {
    std::shared_ptr<palvexa::ConfigViewController> page;
    bool tapped = false;
    // The map's first appearance invited to these options; the traveller skips the invitation.
    runOnMain([&] {
        // The cast gives null when nothing or another screen is presented, and the step then goes
        // on without a tap.
        auto* invitation =
            dynamic_cast<palvexa::PMRFirstLaunchVController*>(host.navigation().presentedViewController());
        if (invitation) platform::ui::SimulatedUser::tap(*invitation->skipButton);
    });
    advanceSettled(executor, 1.0);
    runOnMain([&] {
        page = palvexa::ConfigViewController::presentOver(host.navigation(), {nullptr, palvexa::processModuleState()});
        // Laid out at once, so that the switch has its place before the tap that follows in the
        // same block.
        page->view()->layoutIfNeeded();
        tapped = platform::ui::SimulatedUser::tap(*page->mainCell->switchPRM);
    });
    advanceSettled(executor, 1.0);
    // Read before the back button is tapped, which shows that the switch itself stores the option
    // and leaving the page is not needed for it.
    const auto stored = platform::UserDefaults::standard().integer(palvexa::PMROption::kDefaultsKey);
    const auto picture = pictures.write(host, "prm-lifts-only");
    runOnMain([&] { platform::ui::SimulatedUser::tap(*page->backButton); });
    advanceSettled(executor, 1.0);
    const bool liftsOnly = stored == palvexa::PMROption::allowElevators.rawValue;
    out << "4. the reduced-mobility option set on the options screen: stored value " << stored
        << (liftsOnly ? " (lifts only)" : "") << ": " << picture.string() << "\n";
    // A value left in the defaults by an earlier run would match too, so the tap must also have
    // landed.
    return tapped && liftsOnly;
}

// Keeps the first fetched gate as the fallback and replaces it with the first one in the same
// building on a different level. From level 0, gates of that building on levels 0, 0 and 1 give
// the third; if all three were on level 0, the first would be returned.
std::shared_ptr<palvexa::_Poi> gateAwayFrom(const palvexa::InLocation& from) {
    std::shared_ptr<palvexa::_Poi> gate;
    runOnMain([&] {
        auto view = palvexa::DataManager::shared().container().viewContext();
        const auto gates = view->fetch(platform::FetchRequest<palvexa::_Poi>{
            palvexa::_Poi::entityName, platform::key("subcategori_0") == std::int64_t{kGateSubcategory}, {}});
        // A fetch without a result and an empty one both leave the gate null.
        if (!gates || gates->empty()) return;
        gate = gates->front();
        for (const auto& candidate : *gates) {
            const auto place = palvexa::pointToVisit(candidate);
            if (place->building() == from.buildingID && place->level() != from.floorLevel) {
                gate = candidate;
                // Leaves only the lambda; the function then returns the gate just set.
                return;
            }
        }
    });
    return gate;
}

// Listens to the search's own notification while it types and taps, so the answer rests on the ids
// handed over and not on the row having been tapped. The gate must not be null.
bool searchGate(std::ostream& out, MapScreenHost& host, WindowPictures& pictures, platform::ManualExecutor& executor,
                const std::shared_ptr<palvexa::_Poi>& gate) {
    const std::string name = gate->pat_nombre().value_or("");
    std::vector<std::string> chosen;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        palvexa::IndoorModule::SearchSelectPoiNotification, nullptr, [&](const platform::Notification& notification) {
            const auto pois = notification.userInfo.find("pois");
            // A notification without a list of ids is ignored, and so are entries in the list that
            // are not text.
            if (pois == notification.userInfo.end() || !pois->second.asArray()) return;
            for (const auto& id : *pois->second.asArray()) {
                if (const auto* text = id.asString()) chosen.push_back(*text);
            }
        });
    palvexa::MainSearchViewController* search = nullptr;
    // A banner (a geofence's message) may lie over the search for a while: the traveller waits for it.
    bool tapped = false;
    // One try for each second of the executor's clock, 15 at most. If none lands the function
    // still goes on, and without a search screen on top no row is found and it answers false.
    for (int second = 0; second < kBannerWaitSeconds && !tapped; ++second) {
        runOnMain([&] { tapped = platform::ui::SimulatedUser::tap(*host.screen().searchButton); });
        if (!tapped) advanceSettled(executor, 1.0);
    }
    runOnMain([&] {
        search = dynamic_cast<palvexa::MainSearchViewController*>(host.navigation().topViewController());
        if (search) platform::ui::SimulatedUser::type(*search->searchTextField, name);
    });
    // The extra tenth of a second carries the clock past the debounce delay, so the list read
    // below belongs to the whole typed name.
    advanceSettled(executor, palvexa::MainSearchViewController::kDebounceSeconds + 0.1);
    std::optional<int> row;
    std::size_t rows = 0;
    runOnMain([&] {
        if (!search) return;
        search->searchTextField->resignFirstResponder();
        const auto& groups = search->listResultVC->searchFiltaredResult;
        rows = groups.size();
        // The index of the first group whose front entry bears the exact name becomes the table
        // row: with groups A, B, B and the name B, row is 1. front() relies on no group being
        // empty.
        for (std::size_t index = 0; index < groups.size() && !row; ++index) {
            if (groups[index].front()->pat_nombre() == name) row = static_cast<int>(index);
        }
    });
    const auto resultsPicture = pictures.write(host, "search-results");
    runOnMain([&] {
        if (!row) return;
        // Layout comes before the lookup so that the table has its cells in place. Without a cell
        // there is no tap, and the gate's id does not arrive.
        host.window().layoutIfNeeded();
        if (auto* cell = search->listResultVC->listTableView->cellForRow({0, *row})) {
            platform::ui::SimulatedUser::tap(*cell);
        }
    });
    advanceSettled(executor, 1.0);
    // The observer writes into the local vector by reference, so it has to go before this function
    // returns; the second that has just passed leaves time for the notification to arrive.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    const auto chosenPicture = pictures.write(host, "gate-chosen");
    // The row was found by name, which another place may share, so the gate's own id must be among
    // those handed over.
    const bool found = row && std::ranges::find(chosen, gate->idPoiText().value_or("")) != chosen.end();
    out << "5. the search: \"" << name << "\" typed, " << rows << " rows, "
        << (found ? "the gate picked and handed to the map screen" : "the gate not found") << ": "
        << resultsPicture.string() << ", " << chosenPicture.string() << "\n";
    return found;
}

// Works on the card the map screen has open, so the search must have handed over its gate first.
// Null comes back either without such a card or without a preview that carries a route, each with
// its own printed line.
std::shared_ptr<palvexa::PreRouteViewController> openRoutePreview(std::ostream& out, MapScreenHost& host,
                                                                  WindowPictures& pictures,
                                                                  platform::ManualExecutor& executor) {
    const auto card = std::dynamic_pointer_cast<palvexa::MultiPoiBoxCard>(host.screen().poiCard());
    if (!card) {
        out << "6. the map screen opened no card for the gate\n";
        return nullptr;
    }
    // The outcome of the wait is not checked here: if the bound passes first, the step goes on
    // with whatever the button shows.
    executor.runUntil([&] { return card->box().routeButton->currentRoute.has_value(); }, kCardRouteWaitSeconds);
    advanceSettled(executor, 1.0);  // the card slides in
    const auto& button = *card->box().routeButton;
    const auto cardPicture = pictures.writeWithMap(host, "gate-card");
    std::shared_ptr<palvexa::PreRouteViewController> preview;
    runOnMain([&] {
        host.window().layoutIfNeeded();
        platform::ui::SimulatedUser::tap(*card->box().routeButton);
    });
    advanceSettled(executor, 1.0);
    runOnMain([&] {
        const auto& stack = host.navigation().viewControllers();
        // Only the top of the stack counts; another screen there leaves the preview null.
        if (!stack.empty()) preview = std::dynamic_pointer_cast<palvexa::PreRouteViewController>(stack.back());
    });
    // Printed ahead of the check on the preview, so the card is reported even when its button led
    // nowhere. The card pointer keeps the button alive for these labels.
    out << "6. the gate's card: \"" << button.poi->pat_nombre().value_or("") << "\", "
        << button.mainLabelText().value_or("") << button.secondLabelText().value_or("") << ", the walk "
        << button.detailLabelText().value_or("not computed") << ": " << cardPicture.string() << "\n";
    // A preview without a route counts as a failure, as the lines below read the route's time and
    // distance.
    if (!preview || !preview->route) {
        out << "7. its route button opened no route preview with a route\n";
        return nullptr;
    }
    const auto previewPicture = pictures.writeWithMap(host, "route-preview");
    out << "7. the route preview from the card: " << preview->route->timeText(false) << ", "
        << preview->route->distanteText() << ", the footer's \"" << preview->footerView().minLabel().text()
        << "\": " << previewPicture.string() << "\n";
    return preview;
}

bool startGuidance(std::ostream& out, MapScreenHost& host, WindowPictures& pictures, platform::ManualExecutor& executor,
                   palvexa::PreRouteViewController& preview) {
    runOnMain([&] {
        host.window().layoutIfNeeded();
        platform::ui::SimulatedUser::tap(preview.footerView().startRouteButton());
    });
    advanceSettled(executor, 1.0);
    bool pushed = false;
    // Compares addresses and not types: whichever screen is on top in place of the preview counts.
    runOnMain([&] { pushed = host.navigation().topViewController() != &preview; });
    const auto picture = pictures.writeWithMap(host, "guidance-started");
    out << "8. \"Start\" on the route preview: "
        << (pushed ? "the navigation screen pushed, guidance started" : "no navigation screen") << ": "
        << picture.string() << "\n";
    return pushed;
}

void leaveGuidance(std::ostream& out, MapScreenHost& host, WindowPictures& pictures,
                   platform::ManualExecutor& executor) {
    advanceSettled(executor, 1.0);
    palvexa::SurveyViewController* survey = nullptr;
    // Asks the window and not the navigation, because a screen presented over the navigation is
    // not part of its stack. No survey is a normal outcome and prints nothing.
    runOnMain([&] { survey = dynamic_cast<palvexa::SurveyViewController*>(host.window().topViewController()); });
    if (survey) {
        const auto picture = pictures.write(host, "rating-survey");
        runOnMain([&] {
            host.window().layoutIfNeeded();
            platform::ui::SimulatedUser::tap(*survey->skipButton);
        });
        advanceSettled(executor, 1.0);
        out << "   the rating survey offered and skipped: " << picture.string() << "\n";
    }
    std::string top = "another screen";
    runOnMain([&] {
        auto* shown = host.navigation().topViewController();
        // While something still covers the navigation, its top screen is not what the traveller
        // sees, so the text stays "another screen".
        if (host.window().topViewController() != &host.navigation()) return;
        if (dynamic_cast<palvexa::PreRouteViewController*>(shown)) top = "the route preview";
        if (dynamic_cast<palvexa::RouteViewController*>(shown)) top = "the navigation screen";
    });
    out << "   after guidance " << top << " is on top: " << pictures.writeWithMap(host, "after-guidance").string()
        << "\n";
}
