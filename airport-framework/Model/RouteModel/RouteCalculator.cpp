/*
 * Runs an offline router over one airport's navigation graph to make routes, single legs and
 * orderings by time. A request first selects the option's profile, which on first use loads graph
 * and configuration and builds the router; then it asks for one result per leg between projected
 * positions. An outdoor origin waits for an outdoor leg first, and the callback shares the
 * calculator's state and moves to the main queue. Graph, configuration and router stay in that
 * state once made, while parsed graph files are shared between calculators under a mutex.
 */
#include "Model/RouteModel/RouteCalculator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>

#include <boost/container/small_vector.hpp>

#include "Model/DataManager.h"
#include "Model/Route/RememberedBuildingNames.h"
#include "Model/RouteModel/RouteConfig.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTExceptionWrapper.h"

namespace palvexa {

namespace {

// 31 years with 8 leap days: (31 x 365 + 8) x 86400 = 978307200. indoorRoute subtracts it so that
// a route's hash counts from 2001.
constexpr double kSeconds1970To2001 = 978307200.0;

// Nothing is returned when the file cannot be opened or the read breaks; an empty file gives an
// empty text. Binary mode keeps the bytes as stored, because checkedJSON compares them whole.
std::optional<std::string> fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Heights of the graph are floor level x 5 within the integer range; anything else is refused.
bool isLevelHeight(const nlohmann::json& z) {
    if (!z.is_number()) return false;
    const double height = z.get<double>();
    // 15 leaves no remainder and is level 3; 12 leaves 2 and is refused. The remainder of a
    // negative multiple such as -5 is -0.0, which still equals 0.0.
    return levelOfHeight(height).has_value() && std::fmod(height, 5.0) == 0.0;
}

// Walks nested coordinate lists of any depth: a list that starts with a number is one position,
// anything else is searched child by child. A position of two numbers has no height and passes, as
// does an empty list.
bool positionsHaveLevelHeights(const nlohmann::json& coordinates) {
    if (!coordinates.is_array()) return true;
    if (!coordinates.empty() && coordinates.front().is_number())
        return coordinates.size() < 3 || isLevelHeight(coordinates[2]);
    return std::ranges::all_of(coordinates, positionsHaveLevelHeights);
}

bool graphHasLevelHeights(const platform::NTVariant& graph) {
    const auto& features = graph.json().find("features");
    if (features == graph.json().end() || !features->is_array()) return true;
    for (const auto& feature : *features) {
        const auto geometry = feature.find("geometry");
        // Only heights that are present are judged, so a feature without geometry, or with a null
        // one, does not refuse the graph.
        if (geometry == feature.end() || !geometry->is_object()) continue;
        const auto coordinates = geometry->find("coordinates");
        if (coordinates != geometry->end() && !positionsHaveLevelHeights(*coordinates)) return false;
    }
    return true;
}

// A file's JSON as the check accepts it (nothing when unreadable, no JSON or refused), parsed once
// per path while its bytes stay the same: every calculator of an airport (one per ordering, one per
// outdoor hand-off) reads the same files, and parsing and checking them outweighs the requests.
std::optional<platform::NTVariant> checkedJSON(const std::filesystem::path& path,
                                               bool (*accepts)(const platform::NTVariant&)) {
    struct Parsed {
        std::string bytes;
        std::optional<platform::NTVariant> json;
    };
    // The lock covers the lookup and the store but not the reading and parsing between them. Two
    // threads that meet a new file may both parse it; the later store then replaces the earlier
    // one.
    static std::mutex mutex;
    static std::map<std::filesystem::path, Parsed> lastParsed;
    auto bytes = fileText(path);
    if (!bytes) return std::nullopt;
    {
        const std::scoped_lock lock(mutex);
        const auto found = lastParsed.find(path);
        // Comparing the bytes makes a replaced file count as new. The check is not part of the
        // key, so a path has to be asked for with the same check each time.
        if (found != lastParsed.end() && found->second.bytes == *bytes) return found->second.json;
    }
    auto json = platform::NTVariant::fromString(*bytes);
    // A refused file is remembered too, as nothing beside its bytes, so the same bad content is
    // not parsed again.
    if (json && !accepts(*json)) json.reset();
    const std::scoped_lock lock(mutex);
    lastParsed[path] = Parsed{std::move(*bytes), json};
    return json;
}

// Takes longitude before latitude. The height has to use the graph's scale, where level 3 lies at
// 15, or start and end would not sit on the floors of the graph.
platform::NTMapPos mapPosition(double lon, double lat, std::int64_t level) {
    return platform::NTEPSG3857().fromWgs84(platform::NTMapPos(lon, lat, static_cast<double>(level) * 5));
}

platform::NTMapPos mapPosition(const InLocation& location) {
    // A position without a floor is placed on level 0.
    return mapPosition(location.lon, location.lat, location.floorLevel.value_or(0));
}

platform::NTMapPos mapPosition(const PointToVisit& point) {
    return mapPosition(point.lon(), point.lat(), point.level());
}

}  // namespace

// The state behind a calculator, held by shared pointer so that a pending outdoor leg can still
// use it after the calculator is gone.
struct RouteCalculator::Impl {
    std::string airportIcao;
    Sources sources;
    std::optional<platform::NTVariant> navigationJSONVariant;
    std::optional<platform::NTVariant> configVariant;
    std::unique_ptr<platform::NTSGREOfflineRoutingService> offlineRoutingService;
    // Holding the airport keeps its address from being reused, so comparing pointers in
    // buildingNames reliably tells a new airport from the old one. Being declared before the
    // names, it is also released after them.
    std::shared_ptr<_Airport> namedAirport;
    std::unique_ptr<BuildingNames> names;

    std::optional<std::filesystem::path> folder() const { return DataManager::airportFolder(airportIcao); }

    std::shared_ptr<_Airport> openAirport() const { return sources.openAirport ? sources.openAirport() : nullptr; }

    std::optional<platform::NTVariant> loadGraph() {
        // Only success is kept; a missing folder or a refused file leaves this empty and the next
        // call tries again.
        if (navigationJSONVariant) return navigationJSONVariant;
        const auto dir = folder();
        if (!dir) return std::nullopt;
        auto graph = checkedJSON(*dir / "navigation.geojson", graphHasLevelHeights);
        if (!graph) return std::nullopt;
        navigationJSONVariant = std::move(graph);
        return navigationJSONVariant;
    }

    // The file's text, with the current control waits as delay rules when the open airport is this
    // calculator's and publishes waits.
    std::optional<std::string> configText(const std::string& fileBytes) const {
        const auto airport = openAirport();
        if (!airport || airport->icao().value_or("") != airportIcao || !airport->controlHasInfo()) return fileBytes;
        // Catching everything is needed here: RouteConfig throws a plain enum value as well as
        // JSON exceptions. On failure the file's own text goes on unchanged, without the waits.
        try {
            auto config = RouteConfig::fromData(fileBytes);
            const auto controls = sources.openAirportControls ? sources.openAirportControls() : std::nullopt;
            if (controls)
                config.updateControls(*controls, airport->controlDefaultTime(), platform::clock().secondsSince1970());
            return config.data();
        } catch (...) {
            return fileBytes;
        }
    }

    std::optional<platform::NTVariant> loadConfig() {
        // The waits are written in at the first successful load and stay as they were then for the
        // life of this calculator.
        if (configVariant) return configVariant;
        const auto dir = folder();
        if (!dir) return std::nullopt;
        const auto bytes = fileText(*dir / "config.json");
        if (!bytes) return std::nullopt;
        const auto text = configText(*bytes);
        if (!text) return std::nullopt;
        configVariant = platform::NTVariant::fromString(*text);
        return configVariant;
    }

    platform::NTSGREOfflineRoutingService* router() {
        if (offlineRoutingService) return offlineRoutingService.get();
        const auto graph = loadGraph();
        if (!graph) return nullptr;
        const auto config = loadConfig();
        // The pointer is assigned only after the constructor succeeds, so a throw leaves it null
        // and a later request builds again. Without a configuration the router gets a default
        // variant; it takes the configuration only here, when it is built.
        platform::NTExceptionWrapper::catchException(
            [&] {
                offlineRoutingService = std::make_unique<platform::NTSGREOfflineRoutingService>(
                    *graph, config.value_or(platform::NTVariant()));
            },
            nullptr);
        return offlineRoutingService.get();
    }

    // The option's profile for the requests that follow; false without a router. The router keeps its
    // profile between routes, so it is set only when it differs.
    bool useProfileOf(PMROption option) {
        // This call builds the router on first use. routingResultFrom only looks at a finished
        // one, so each request has to come through here before asking for legs.
        auto* service = router();
        if (!service) return false;
        const auto profile = profileFor(option);
        return service->getProfile() == profile ||
               platform::NTExceptionWrapper::catchException([&] { service->setProfile(profile); }, nullptr);
    }

    // One request with the profile in use; none when the router finds no way or fails. (A plain catch
    // rather than the exception wrapper: its block would cost an allocation per leg.)
    std::shared_ptr<platform::NTRoutingResult> routingResultFrom(const platform::NTMapPos& from,
                                                                 const platform::NTMapPos& to) {
        if (!offlineRoutingService) return nullptr;
        try {
            return offlineRoutingService->calculateRoute(std::make_shared<platform::NTRoutingRequest>(
                std::make_shared<platform::NTEPSG3857>(), platform::NTMapPosVector{from, to}));
        } catch (...) {
            return nullptr;
        }
    }

    // The open airport's names, kept while it stays the open airport: looking a level up in the stored
    // airport walks its buildings and levels, which costs as much as a short leg's search.
    const BuildingNames* buildingNames() {
        auto airport = openAirport();
        // The test for missing names matters when no airport is open at the first call: null would
        // equal the null namedAirport, and the caller would get no names object.
        if (!names || airport != namedAirport) {
            names =
                std::make_unique<RememberedBuildingNames>(std::make_unique<ComplexBuildingNames<_Airport>>(airport));
            namedAirport = std::move(airport);
        }
        return names.get();
    }

    // Searches leg by leg, each starting where the last one ended. With a start S and stops A, B
    // it asks for S to A and A to B; without a start A becomes the origin and only A to B is
    // searched. The completion is called once on each path, before this returns.
    void indoorRoute(std::optional<platform::NTMapPos> start, PointsToVisit destinations, PMROption option,
                     std::shared_ptr<const OutdoorRoute> outdoorRoute, const RouteCompletion& completion) {
        size_t next = 0;
        if (!start) {
            // Neither origin nor destination: the last flag stays false because no leg was tried.
            if (destinations.empty()) return completion(false, std::nullopt, false);
            start = mapPosition(*destinations.front());
            next = 1;
        }
        // Index 0 means the start was handed in; after a start taken from the first destination
        // the index is already 1.
        const bool userOrigin = next == 0;
        const bool routable = useProfileOf(option);
        // Inline for the usual few legs: a route then allocates only what it keeps.
        boost::container::small_vector<std::shared_ptr<platform::NTRoutingResult>, 8> results;
        platform::NTMapPos previous = *start;
        for (; next < destinations.size(); ++next) {
            const auto to = mapPosition(*destinations[next]);
            auto result = routable ? routingResultFrom(previous, to) : nullptr;
            // One failed leg fails the whole route, and the legs found so far are dropped. A
            // missing router or an unset profile ends here too, as soon as a leg is needed.
            if (!result) return completion(false, std::nullopt, true);
            results.push_back(std::move(result));
            previous = to;
        }
        const double routeHash = platform::clock().secondsSince1970() - kSeconds1970To2001;
        // The destinations are given away only now, since the loop above still reads them. The
        // route gets all of them, including one that served as the start.
        completion(true,
                   Route::fromRoutingResults(routeHash, std::move(outdoorRoute), {results.data(), results.size()},
                                             userOrigin, std::move(destinations), buildingNames()),
                   false);
    }
};

RouteCalculator::Sources RouteCalculator::dataManagerSources() {
    Sources sources;
    sources.openAirport = [] { return DataManager::shared().crtAirport(); };
    sources.openAirportControls = [] { return DataManager::shared().crtAirportControls(); };
    return sources;
}

// The position function is copied into both source sets: routeFrom asks it whether a position
// exists, and the outdoor calculator asks it where the outdoor leg begins.
RouteCalculator::Sources RouteCalculator::locationSources(std::function<std::optional<InLocation>()> userPosition) {
    Sources sources = dataManagerSources();
    sources.userPosition = userPosition;
    OutdoorRouteCalculator::Sources outdoor;
    outdoor.userPosition = [userPosition]() -> std::optional<platform::LocationCoordinate2D> {
        const auto position = userPosition ? userPosition() : std::nullopt;
        if (!position) return std::nullopt;
        // Latitude comes first here, unlike in TransitionPoint and mapPosition, which take
        // longitude first.
        return platform::LocationCoordinate2D{position->lat, position->lon};
    };
    outdoor.transitionPointFor = [](const PointToVisit& place) -> std::optional<TransitionPoint> {
        // The airport is looked up at each request, so the transition point comes from the airport
        // open at that moment.
        const auto airport = DataManager::shared().crtAirport();
        const auto point = airport ? airport->transitionPointForPoi(place) : std::nullopt;
        if (!point) return std::nullopt;
        return TransitionPoint{point->lon, point->lat, point->level};
    };
    sources.outdoorLeg = outdoorLegFrom(std::move(outdoor));
    return sources;
}

std::function<void(const std::shared_ptr<const PointToVisit>&, RouteCalculator::OutdoorLegCompletion)>
RouteCalculator::outdoorLegFrom(OutdoorRouteCalculator::Sources sources) {
    // Each request makes its own outdoor calculator, which lives only for this statement. The
    // callback therefore captures the completion alone and nothing of that calculator.
    return [sources = std::move(sources)](const std::shared_ptr<const PointToVisit>& place,
                                          OutdoorLegCompletion completion) {
        OutdoorRouteCalculator(sources).routeToPoi(
            place, [completion](bool, std::optional<std::vector<platform::OutdoorRoute>> routes,
                                std::optional<TransitionPoint> start, std::optional<platform::Error>) {
                std::shared_ptr<const OutdoorRoute> leg;
                // Only the first route offered is used. Without one the leg stays null, but the
                // start point is still passed on.
                if (routes && !routes->empty()) leg = std::make_shared<DirectionsOutdoorRoute>(routes->front());
                completion(std::move(leg), start);
            });
    };
}

// The profile numbers do not follow the raw values: 3 (elevators and escalators) is pmr_3, while 5
// (elevators and ramps) is pmr_2. Each named profile includes the elevator bit, so 2, 4 and 6 have
// none. An empty name for 0 is a profile and differs from no value.
std::optional<std::string> RouteCalculator::profileFor(PMROption option) {
    switch (option.rawValue) {
        case 0:
            return "";
        case 1:
            return "pmr_1";
        case 3:
            return "pmr_3";
        case 5:
            return "pmr_2";
        case 7:
            return "pmr_4";
        default:
            return std::nullopt;
    }
}

RouteCalculator::RouteCalculator(std::string icao, Sources sources)
    : impl_(std::make_shared<Impl>(Impl{std::move(icao), std::move(sources), {}, {}, {}, {}, {}})) {}

RouteCalculator::~RouteCalculator() = default;

const std::string& RouteCalculator::airportIcao() const { return impl_->airportIcao; }

std::optional<platform::NTVariant> RouteCalculator::navigationJSONVariant() { return impl_->loadGraph(); }

std::optional<platform::NTVariant> RouteCalculator::configVariant() { return impl_->loadConfig(); }

platform::NTSGREOfflineRoutingService* RouteCalculator::offlineRoutingService() { return impl_->router(); }

// An indoor origin is routed from directly. An outdoor origin only tells that the user is outside:
// its coordinates are not used, and the outdoor leg finds its own starting position.
void RouteCalculator::routeFrom(const std::optional<InLocation>& isUserOrigin, PointsToVisit toDestinations,
                                PMROption pmrOption, RouteCompletion completionResponse) {
    if (!isUserOrigin)
        return impl_->indoorRoute(std::nullopt, std::move(toDestinations), pmrOption, nullptr, completionResponse);
    if (isUserOrigin->isIndoor)
        return impl_->indoorRoute(mapPosition(*isUserOrigin), std::move(toDestinations), pmrOption, nullptr,
                                  completionResponse);
    const auto& sources = impl_->sources;
    const bool hasPosition = sources.userPosition && sources.userPosition();
    // Without a position, an outdoor source or a destination there is nothing to lead up to, so
    // the route falls back to starting at the first destination.
    if (!hasPosition || !sources.outdoorLeg || toDestinations.empty())
        return impl_->indoorRoute(std::nullopt, std::move(toDestinations), pmrOption, nullptr, completionResponse);
    // The destinations are copied rather than moved into the callback, because the same call also
    // reads the first of them and the order in which arguments are evaluated is not fixed.
    sources.outdoorLeg(
        toDestinations.front(), [impl = impl_, toDestinations, pmrOption, completionResponse](
                                    std::shared_ptr<const OutdoorRoute> leg, std::optional<TransitionPoint> start) {
            platform::onMain([impl, toDestinations, pmrOption, completionResponse, leg = std::move(leg), start] {
                // Without a transition point this stays empty, and the indoor route starts at the
                // first destination while still carrying the outdoor leg, if there is one.
                std::optional<platform::NTMapPos> from;
                if (start) from = mapPosition(start->lon, start->lat, start->level);
                impl->indoorRoute(from, toDestinations, pmrOption, leg, completionResponse);
            });
        });
}

void RouteCalculator::stretchFrom(const InLocation& userOrigin,
                                  const std::shared_ptr<const PointToVisit>& toDestination, PMROption pmrOption,
                                  StretchCompletion completionResponse) {
    // The profile has to be set before the search, and a failure there skips it. The destination
    // is dereferenced unchecked, so it must not be null.
    const auto result = impl_->useProfileOf(pmrOption)
                            ? impl_->routingResultFrom(mapPosition(userOrigin), mapPosition(*toDestination))
                            : nullptr;
    if (!result) return completionResponse(false, std::nullopt, true);
    completionResponse(true, Stretch::fromRoutingResult(*result, 0, impl_->buildingNames()), false);
}

PointsToVisit RouteCalculator::sortedPointToVisit(PointsToVisit points, const InLocation& userOrigin) {
    const auto from = mapPosition(userOrigin);
    // The stored option is read once, so all places are compared under the same profile.
    const bool routable = impl_->useProfileOf(PMROption::current());
    std::vector<std::pair<double, std::shared_ptr<const PointToVisit>>> costs;
    costs.reserve(points.size());
    for (auto& point : points) {
        const auto result = routable ? impl_->routingResultFrom(from, mapPosition(*point)) : nullptr;
        // Infinity stands for no route. Times of 120, none and 60 sort as 60, 120, none; without a
        // router all costs are equal and the given order remains.
        costs.emplace_back(result ? result->getTotalTime() : std::numeric_limits<double>::infinity(), std::move(point));
    }
    std::ranges::stable_sort(costs, [](const auto& a, const auto& b) { return a.first < b.first; });
    PointsToVisit sorted;
    sorted.reserve(costs.size());
    for (auto& [cost, point] : costs) sorted.push_back(std::move(point));
    return sorted;
}

}  // namespace palvexa
