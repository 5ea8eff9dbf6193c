/*
 * Carries out the host app's requests by passing them to the connected data manager, location
 * service, flight tickets and screens. A missing neighbour makes the member give up that part of
 * its work and, in most cases, write a console line. One process-wide mutex guards the shared
 * module and the neighbours it is made with, while a mutex in the module guards its flight and
 * forced transition point. A flight goes from setFlight through the background queue to
 * storeCompletedFlight, where a request number decides whether it still counts. Links and
 * notifications are checked first, and then a map is made, loaded and put on the navigation stack.
 */
#include "Module/IndoorModule.h"

#include <utility>
#include <vector>

#include "Common/Console.h"
#include "Common/Constants.h"
#include "Common/IcaoCode.h"
#include "Model/Controls.h"
#include "Model/DataManager.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Module/DefaultNeighbours.h"
#include "Module/SharedPositionLink.h"
#include "Network/DownloadProtocol.h"
#include "Network/LangParameter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {
namespace {

// Guards the connected neighbours, the shared module's pointer and the list of dropped modules
// together, so that replacing one is never seen halfway. As a function-local static it is built at
// first use, whatever the order of static initialization.
std::mutex& neighboursMutex() {
    static std::mutex mutex;
    return mutex;
}

ModuleNeighbours& connectedNeighbours() {
    static ModuleNeighbours neighbours;
    return neighbours;
}

// The process's module (guarded by neighboursMutex), and the ones tests dropped: never destroyed,
// since queued work may reach a module until the process ends.
IndoorModule*& sharedModule() {
    static IndoorModule* module = nullptr;
    return module;
}
std::vector<IndoorModule*>& droppedModules() {
    // Allocated and never deleted, so no destructor runs at exit and the dropped modules stay
    // reachable through it.
    static auto* dropped = new std::vector<IndoorModule*>;
    return *dropped;
}

// The first stored object a fetch finds, null when the fetch fails or finds none.
template <typename T>
std::shared_ptr<T> firstFound(platform::ManagedObjectContext& context, const char* key, platform::Value value) {
    auto request = T::fetchRequest();
    request.predicate = platform::Predicate::comparison(key, platform::ComparisonOperator::equal, std::move(value));
    const auto found = context.fetch(request);
    if (!found || found->empty()) return nullptr;
    return found->front();
}

}  // namespace

template <typename T>
std::shared_ptr<T> IndoorModule::connected(const std::shared_ptr<T>& neighbour, const char* whatIsSkipped) {
    // Written again at each call that misses the neighbour. The null still goes back to the
    // caller, which has to test it before use.
    if (!neighbour) Console::write(std::string("IndoorModule: ") + whatIsSkipped);
    return neighbour;
}

std::shared_ptr<ModuleDataManager> IndoorModule::dataManager(const char* whatIsSkipped) const {
    return connected(neighbours_.dataManager, whatIsSkipped);
}
std::shared_ptr<ModuleLocationService> IndoorModule::locationService(const char* whatIsSkipped) const {
    return connected(neighbours_.location, whatIsSkipped);
}
std::shared_ptr<ModuleFlightTickets> IndoorModule::flightTickets(const char* whatIsSkipped) const {
    return connected(neighbours_.flightTickets, whatIsSkipped);
}
std::shared_ptr<ModuleScreens> IndoorModule::screens(const char* whatIsSkipped) const {
    return connected(neighbours_.screens, whatIsSkipped);
}

// The lock is held while the module is built, so two threads calling first get the same module.
// The mutex isn't recursive: code run by withDefaultNeighbours must not call shared() before it
// returns.
IndoorModule& IndoorModule::shared() {
    std::lock_guard lock(neighboursMutex());
    if (!sharedModule()) sharedModule() = new IndoorModule(withDefaultNeighbours(connectedNeighbours()));
    return *sharedModule();
}

void IndoorModule::dropShared() {
    std::lock_guard lock(neighboursMutex());
    // The old module is set aside, not deleted, so references handed out by shared() stay valid.
    // The connected neighbours are emptied too, and the next module starts without them.
    if (sharedModule()) droppedModules().push_back(std::exchange(sharedModule(), nullptr));
    connectedNeighbours() = {};
}

// Replaces the whole set; neighbours left null here aren't kept from an earlier call. A shared
// module that already exists holds its own copy and doesn't change.
void IndoorModule::connectNeighbours(ModuleNeighbours neighbours) {
    std::lock_guard lock(neighboursMutex());
    connectedNeighbours() = std::move(neighbours);
}

IndoorModule::IndoorModule(ModuleNeighbours neighbours) : neighbours_(std::move(neighbours)) {}

// Returns its own shared pointer taken under the lock, so the flight stays alive for the caller
// even if another thread replaces or clears it.
std::shared_ptr<Flight> IndoorModule::flight() const {
    std::lock_guard lock(mutex_);
    return flight_;
}

// Reads the neighbour directly instead of through dataManager(), so asking without a data manager
// leaves no console line. The two members below do the same.
std::shared_ptr<_Airport> IndoorModule::openAirport() const {
    return neighbours_.dataManager ? neighbours_.dataManager->crtAirport() : nullptr;
}

std::optional<AirportControls> ModuleDataManager::crtAirportControls() const { return std::nullopt; }

std::optional<AirportControls> IndoorModule::openAirportControls() const {
    return neighbours_.dataManager ? neighbours_.dataManager->crtAirportControls() : std::nullopt;
}

std::shared_ptr<platform::ManagedObjectContext> IndoorModule::newBackgroundContext() const {
    return neighbours_.dataManager ? neighbours_.dataManager->newBackgroundContext() : nullptr;
}

std::optional<OutdoorTransitionPoint> IndoorModule::_forceOutdoorTransitionPoint() const {
    std::lock_guard lock(mutex_);
    return forcedTransitionPoint_;
}

// The three steps don't depend on one another: without a data manager the location service is
// still readied, and without a location service the language is still checked.
void IndoorModule::start(bool requestIfNeed) {
    auto& defaults = platform::UserDefaults::standard();
    const auto manager = dataManager("no data manager is connected: no catalogue or language check at start");
    if (manager && !defaults.boolValue(catalogueReadyKey)) manager->requestCatalogIfIdle();

    if (const auto location = locationService("no location service is connected: start readies none")) {
        location->becomeLocationManagerDelegate();
        // The flag is handed over before the services start, so it is already set when they begin.
        // With false they are readied but not started.
        location->setRequestIfNeed(requestIfNeed);
        if (requestIfNeed) location->startServices();
    }

    // Stored airport texts are in the language of the last request; a new language refetches them.
    const auto lastLanguage = defaults.string(DownloadProtocol::kLastLanguageKey);
    // When no language was stored yet there is nothing to compare, so a first run invalidates
    // nothing.
    if (manager && lastLanguage && *lastLanguage != Locale::langParameter(3)) manager->invalidateLocalizedDatas();
}

// Requests the listed airports, then queues a clean-up that is given the same list. An empty list
// requests nothing but still queues the clean-up.
void IndoorModule::requestAirportsInfoFromIcaos(const std::vector<std::string>& icaos) {
    const auto manager = dataManager("no data manager is connected: no airport is requested");
    if (!manager) return;
    for (const auto& icao : icaos) manager->getOrUpdateAirportInfo(icao);
    // The airport open in the map keeps its data.
    if (manager->crtAirport()) return;
    // The manager and the list are captured by value because the block can run after this call has
    // returned.
    manager->backMOC()->perform([manager, icaos] { manager->deleteNotUseAirport(icaos); });
}

std::optional<platform::Value::Dictionary> IndoorModule::getUserPosition() const {
    const auto location = locationService("no location service is connected: there is no position");
    return location ? location->userLastPos() : std::nullopt;
}

// Drops the error on purpose; a host that needs to know which key was missing calls setFlight
// instead.
void IndoorModule::setFlightInfo(const platform::Value::Dictionary& flightInfo) { (void)setFlight(flightInfo); }

// The returned error covers only the reading of the dictionary. Completion happens later on the
// background queue, so no error doesn't mean that flight() already returns the new flight.
std::optional<CreateFlightError> IndoorModule::setFlight(const std::optional<platform::Value::Dictionary>& flightInfo) {
    if (!flightInfo) {
        std::lock_guard lock(mutex_);
        // Counting the clear makes a flight still being completed out of date; without it, that
        // flight would reappear after the clear. This path needs no neighbour and posts no
        // notification.
        ++flightRequests_;
        flight_ = nullptr;
        return std::nullopt;
    }
    const auto tickets = flightTickets("no flight tickets are connected: the flight stays as it was");
    // The data manager is looked up only when tickets exist, so a host lacking both gets one
    // console line, not two.
    const auto manager = tickets ? dataManager("no data manager is connected: the flight stays as it was") : nullptr;
    if (!manager) return std::nullopt;
    const auto read = tickets->flightFromDict(*flightInfo);
    // Returns before the counter moves, so bad data neither replaces the stored flight nor cancels
    // one still being completed.
    if (const auto* error = std::get_if<CreateFlightError>(&read)) return *error;
    auto flight = std::get<std::shared_ptr<Flight>>(read);
    if (!flight) return std::nullopt;
    // The number is taken in the caller's thread before anything is queued, so the order of the
    // calls decides, not the order of completion. If flight A takes 5 and flight B takes 6, A
    // finishing last compares 5 with 6 and is dropped.
    const auto request = [this] {
        std::lock_guard lock(mutex_);
        return ++flightRequests_;
    }();
    // The blocks hold a plain pointer to the module, which must outlive them. The shared module
    // does, as it is never destroyed; a module constructed directly has to be kept by its owner
    // until the work is done.
    manager->backMOC()->perform([this, tickets, flight, request] {
        tickets->completeFlight(flight, [this, request](std::shared_ptr<Flight> completed) {
            storeCompletedFlight(std::move(completed), request);
        });
    });
    return std::nullopt;
}

// The lock ends with the inner block, before the notification is posted. An observer that calls
// flight() at once would otherwise lock the same mutex a second time on this thread.
void IndoorModule::storeCompletedFlight(std::shared_ptr<Flight> flight, std::uint64_t request) {
    {
        std::lock_guard lock(mutex_);
        // A later flight or a clear came while this one was completed: it is out of date.
        if (request != flightRequests_) return;
        flight_ = std::move(flight);
    }
    platform::NotificationCenter::defaultCenter().post(FlightUpdateInfoNotification);
    if (const auto madeBy = screens("no screens are connected: no map controller is made for the flight")) {
        // Map controllers are made on the main queue, while completion may arrive on another. The
        // block keeps the screens alive until it runs.
        platform::onMain([madeBy] { madeBy->ensureSharedMapController(); });
    }
}

// A stored airport record isn't enough: its POIs must be cached and its file downloaded. One with
// only one of the two counts as absent, both for airportIsCached and for loadCategory.
std::shared_ptr<_Airport> IndoorModule::fullyStoredAirport(const std::string& icao) const {
    const auto manager = dataManager("no data manager is connected: no airport is stored");
    if (!manager) return nullptr;
    auto airport = firstFound<_Airport>(*manager->viewContext(), "icao", icao);
    if (!airport || !airport->poisCached() || !airport->fileDownload()) return nullptr;
    return airport;
}

bool IndoorModule::airportIsCached(const std::string& icao) const { return fullyStoredAirport(icao) != nullptr; }

std::string IndoorModule::version() const {
    auto text = Constants::SDK_BUNDLE().version();
    // A bundle without a version gives an empty text, and hosts then get "1.2" instead.
    return text.empty() ? "1.2" : text;
}

std::string IndoorModule::build() const { return Constants::SDK_BUNDLE().build(); }

void IndoorModule::userActiveNotifications(UserNotificationKind kinds) {
    auto& defaults = platform::UserDefaults::standard();
    // The choice is stored before the location service is asked to filter, and it is kept even
    // when no such service is connected.
    defaults.setInteger(UserNotificationKind::userDefaultsKey, kinds.rawValue);
    defaults.synchronize();
    if (const auto location = locationService("no location service is connected: no geofences to narrow")) {
        location->filterGeofencesByUserNotification();
    }
}

void IndoorModule::present(const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                           ViewControllers stack, const std::shared_ptr<platform::ui::ViewController>& top,
                           const std::function<void()>& prepareToPresent) {
    // The stack is a copy, so the caller's list is untouched: [A, B] becomes [A, B, map], and an
    // empty list gives the map alone. The stack is replaced without animation.
    stack.push_back(top);
    if (prepareToPresent) prepareToPresent();
    navigationController->setViewControllers(std::move(stack), false);
}

// Each test that can return false comes before the map is made and before the host's closure runs,
// which is what lets the host try another handler after false.
bool IndoorModule::manageUserActivity(const platform::UserActivity& activity,
                                      const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                                      const ViewControllers& after, const std::function<void()>& prepareToPresent) {
    if (activity.activityType != platform::kUserActivityTypeBrowsingWeb || !activity.webpageURL) return false;
    const auto link = SharedPositionLink::read(*activity.webpageURL, platform::Bundle::main().identifier());
    if (!link) return false;
    const auto factory = screens("no screens are connected: the link opens nothing");
    if (!factory) return false;
    auto sharedLocation = factory->customLocationWithParams(link->queryItems);
    if (!sharedLocation) return false;
    // A link's building and level count only where the named airport has them; never a guess.
    const auto manager = neighbours_.dataManager;
    // Null when there is no data manager or the airport isn't stored yet; placedIn is then called
    // with null. The airport need not be fully stored here, unlike in fullyStoredAirport.
    const auto named = manager ? firstFound<_Airport>(*manager->viewContext(), "icao", link->icao) : nullptr;
    *sharedLocation = sharedLocation->placedIn(named.get());

    const auto map = factory->makeIndoorMapViewController();
    // The shared position is set before loading begins, so the map already has it when the airport
    // loads.
    map->setStartSharedLocation(std::move(sharedLocation));
    map->_loadAirport(link->icao, false);
    present(navigationController, after, map->viewController(), prepareToPresent);
    return true;
}

bool IndoorModule::isIndoorResponse(const platform::Value::Dictionary& userInfo) {
    const auto marker = userInfo.find("IndoorM");
    const auto icao = userInfo.find("icao");
    // The marker must be a boolean and true; a missing one, a false one or one of another type
    // fails. The airport is only checked to be text, and manageNotificationResponse tests its
    // form.
    return marker != userInfo.end() && marker->second.asBool() && *marker->second.asBool() && icao != userInfo.end() &&
           icao->second.isString();
}

bool IndoorModule::manageNotificationResponse(
    const platform::Value::Dictionary& userInfo,
    const std::shared_ptr<platform::ui::NavigationController>& navigationController, const ViewControllers& after,
    const std::function<void()>& prepareToPresent) {
    // Only the module's own notifications, and only airports the read API can name.
    if (!isIndoorResponse(userInfo)) return false;
    // Both the key and its text type were established by isIndoorResponse just above, so at()
    // can't throw and the value is there.
    const std::string icao = *userInfo.at("icao").asString();
    if (!isIcaoCode(icao)) return false;
    const auto factory = screens("no screens are connected: the notification opens nothing");
    if (!factory) return false;

    const auto map = factory->makeIndoorMapViewController();
    map->_loadAirport(icao, false);
    present(navigationController, after, map->viewController(), prepareToPresent);
    return true;
}

// The errors cover a missing airport or category. With no screen to show, the result is also
// empty, so an empty result doesn't prove that the list was pushed.
std::optional<OpenCategoryListError> IndoorModule::loadCategory(
    std::int64_t idCat, const std::string& icao,
    const std::shared_ptr<platform::ui::NavigationController>& navigationController,
    std::function<void(const std::vector<std::string>& idPois)> action) {
    auto airport = fullyStoredAirport(icao);
    if (!airport) return OpenCategoryListError::airportNotReady;
    const auto manager = neighbours_.dataManager;  // there, since the airport was found
    auto category = firstFound<_AiCategory>(*manager->viewContext(), "idCat", idCat);
    if (!category) return OpenCategoryListError::categoryNotFound;
    const auto factory = screens("no screens are connected: the category list opens nothing");
    if (!factory) return std::nullopt;

    // Set after the airport and category were found, so a request answered with an error leaves
    // the open airport as it was.
    manager->setCrtAirport(std::move(airport));
    const auto search = factory->makeMainSearchViewController();
    if (!search) {
        Console::write("No search screen is connected: the category list opens nothing");
        return std::nullopt;
    }
    search->setCat(std::move(category));

    // The navigation controller holds the pushed list, and the list's action would hold the
    // controller; a weak pointer avoids keeping both alive through each other.
    const std::weak_ptr<platform::ui::NavigationController> weakNavigation = navigationController;
    if (action) {
        search->setSelectionAction([weakNavigation, action](const std::vector<std::string>& idPois) {
            // The list is popped before the host's action runs, so the action finds the navigation
            // stack without it. If the controller is gone, the action still gets the ids.
            if (const auto navigation = weakNavigation.lock()) navigation->popViewController(true);
            action(idPois);
        });
    } else {
        search->setSelectionAction(
            // The list's action must not keep the screen factory alive: the factory may own the list.
            [weakNavigation, weakScreens = std::weak_ptr<ModuleScreens>(neighbours_.screens),
             icao](const std::vector<std::string>& idPois) {
                const auto screens = weakScreens.lock();
                if (!screens) return;
                // Just the first id is used: ["42", "7"] opens 42. An empty selection or text that
                // isn't a number gives 0.
                const auto idPoi = idPois.empty() ? 0 : platform::numbers::parseInteger(idPois.front()).value_or(0);
                const auto map = screens->makeIndoorMapViewController();
                if (!map) return;
                map->_loadPoi(idPoi, icao, [](bool, std::optional<platform::Error>) {});
                const auto navigation = weakNavigation.lock();
                if (!navigation) return;
                auto stack = navigation->viewControllers();
                // Takes the list off so that the map replaces it: [home, list] becomes [home,
                // map], and going back from the map leads to home. The test matters because
                // pop_back on an empty vector is undefined.
                if (!stack.empty()) stack.pop_back();
                stack.push_back(map->viewController());
                navigation->setViewControllers(std::move(stack), false);
            });
    }
    navigationController->pushViewController(search->viewController(), true);
    return std::nullopt;
}

void IndoorModule::_forceOutdoorTransitionIn(double lon, double lat) {
    // A debug aid that expired with 2021.
    if (platform::dates::iso8601String(platform::clock().secondsSince1970()) >= "2022") return;
    std::lock_guard lock(mutex_);
    forcedTransitionPoint_ = OutdoorTransitionPoint{lon, lat};
}

// Has no date test, so a point can be removed at any time; removing when none is set changes
// nothing.
void IndoorModule::_removeForceOT() {
    std::lock_guard lock(mutex_);
    forcedTransitionPoint_.reset();
}

}  // namespace palvexa
