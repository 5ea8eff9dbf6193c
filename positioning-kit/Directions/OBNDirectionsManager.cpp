/*
 * Takes a route request from queueing to its answer. requestDirections stores a numbered copy,
 * scheduleNextRequest picks one on the serial queue, processRequest checks it and fetches the
 * building, and computeRoute works out the route. Success and failure both pass through
 * finishRequest, which lets the next request start. The mutex guards the request map, the counter,
 * the busy flag and the delegate, and is released before the delegate is called.
 */
#include "Directions/OBNDirectionsManager.h"

#include "APIModels/OldVersionConversionUtils.h"
#include "DebugTool/OBNConsole.h"
#include "Directions/OBNRouteCalculator.h"
#include "Model/OBNGraph.h"
#include "Model/OBNIndoorBuilding.h"
#include "Repository/OBNCommunicationManager.h"

namespace {

// The URL-loading system's bad-server-response code.
constexpr int64_t kBadServerResponse = -1011;

std::string keyOf(int64_t requestID) { return std::to_string(requestID); }

// A position of exactly (0, 0) counts as missing, so a point that really lies at the origin is
// recomputed from its coordinate as well.
bool hasNoCartesianPosition(const OBNPoint& point) {
    return !point.cartesianCoordinate || (point.cartesianCoordinate->x == 0.0 && point.cartesianCoordinate->y == 0.0);
}

void completeCartesianPosition(OBNPoint& point, OBNIndoorBuilding& building) {
    if (!hasNoCartesianPosition(point)) return;
    auto [x, y] = building.pointFromCoordinate(point.coordinate());
    if (point.cartesianCoordinate) {
        point.cartesianCoordinate->x = x;
        point.cartesianCoordinate->y = y;
    } else {
        point.cartesianCoordinate = OBNCartesianCoordinate::coordinateWithX(x, y);
    }
}

}  // namespace

std::shared_ptr<OBNDirectionsManager> OBNDirectionsManager::sharedInstance() {
    static const auto manager = make(OBNCommunicationManager::sharedManager());
    return manager;
}

std::shared_ptr<OBNDirectionsManager> OBNDirectionsManager::make(std::shared_ptr<OBNCommunicationManager> repository) {
    return std::make_shared<OBNDirectionsManager>(std::move(repository));
}

// Public so that make_shared can reach it. An instance not owned by a shared_ptr would make
// shared_from_this throw std::bad_weak_ptr as soon as a request is scheduled.
OBNDirectionsManager::OBNDirectionsManager(std::shared_ptr<OBNCommunicationManager> repository)
    : repository_(std::move(repository)) {}

void OBNDirectionsManager::setDelegate(std::weak_ptr<OBNDirectionsDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

bool OBNDirectionsManager::processing() const {
    std::lock_guard lock(mutex_);
    return processing_;
}

int64_t OBNDirectionsManager::processedRequest() const {
    std::lock_guard lock(mutex_);
    return processedRequest_;
}

void OBNDirectionsManager::requestDirections(const std::shared_ptr<OBNDirectionsRequest>& request) {
    if (!request) return reportFailure(nullptr, 2);
    {
        std::lock_guard lock(mutex_);
        // Identifiers start at 1. The requestID of the caller's object is not used: the copy
        // carries the new one, which is the one cancelRequest needs.
        const int64_t identifier = ++processedRequest_;
        auto copy =
            std::make_shared<OBNDirectionsRequest>(identifier, request->origin, request->destination, request->options);
        requests_[keyOf(identifier)] = copy;
    }
    scheduleNextRequest();
}

bool OBNDirectionsManager::cancelRequest(const OBNDirectionsRequest& request) {
    {
        std::lock_guard lock(mutex_);
        // An unknown or already finished identifier leaves the busy flag alone and schedules
        // nothing.
        if (requests_.erase(keyOf(request.requestID)) == 0) return false;
        processing_ = false;
    }
    scheduleNextRequest();
    return true;
}

void OBNDirectionsManager::reset() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    // The next request gets identifier 1 again. A fetch already under way is not stopped by this.
    processedRequest_ = 0;
    processing_ = false;
}

void OBNDirectionsManager::scheduleNextRequest() {
    auto self = shared_from_this();
    // Capturing self keeps the manager alive until the block has run.
    requestProcessQueue_.async([self] {
        std::shared_ptr<OBNDirectionsRequest> next;
        {
            std::lock_guard lock(self->mutex_);
            // Testing and setting the flag under one lock keeps two scheduled blocks from both
            // starting a request. A block that finds the manager busy may simply return, because
            // finishRequest schedules again.
            if (self->requests_.empty() || self->processing_) return;
            next = self->requests_.begin()->second;
            self->processing_ = next != nullptr;
        }
        if (!next) return OBNConsole::write("No more REQUESTS TO PROCESS FOR NOW");
        self->requestProcessQueue_.async([self, next] { self->processRequest(next); });
    });
}

void OBNDirectionsManager::processRequest(const std::shared_ptr<OBNDirectionsRequest>& request) {
    const auto& origin = request->origin;
    const auto& destination = request->destination;
    // Both points must be present, indoors and in the same building: an origin in "12" with a
    // destination in "13" fails with code 2, before anything is fetched.
    if (!origin || !destination || origin->isOutdoor || destination->isOutdoor ||
        origin->buildingIdentifier != destination->buildingIdentifier) {
        return reportFailure(request, 2, {{"info", "Either origin or destination is Outdoor or "}});
    }
    OBNIndoorBuilding building;
    // atoll turns text that does not start with a number into 0; accepting or refusing the value
    // is left to the repository.
    building.identifier = OBNNumber(static_cast<long long>(std::atoll(origin->buildingIdentifier.c_str())));
    auto self = shared_from_this();
    const bool started = repository_->fetchInfoOfIndoorBuilding(
        building, {},
        [self, request](const std::optional<WKRMapping>& information, const std::optional<platform::Error>& error) {
            // A bad server response reaches the delegate as code 1 and other fetch errors as code
            // 0, which also stands for missing floors and a refused identifier.
            if (error) return self->reportFailure(request, error->code == kBadServerResponse ? 1 : 0);
            const auto* indoorBuilding =
                information ? OBNMappingValue<std::shared_ptr<OBNIndoorBuilding>>(*information, "indoorBuilding")
                            : nullptr;
            const auto* floors = information ? OBNMappingValue<OBNFloorList>(*information, "floors") : nullptr;
            // A building without floors cannot be routed on: no floor gives a level to the route.
            if (!indoorBuilding || !*indoorBuilding || !floors || floors->empty()) {
                OBNConsole::write("Orbena >> Could not find floors");
                return self->reportFailure(request, 0, {{"info", "Could not find floors"}});
            }
            // The graph is optional: without one an empty value goes on, and computeRoute works
            // with empty node and link lists.
            const std::any graph = information->count("graph") ? information->at("graph") : std::any();
            self->computeRoute(request, information->at("indoorBuilding"), *floors, graph);
        });
    // A building identifier the repository refuses never gets an answer: end the request here.
    if (!started) reportFailure(request, 0, {{"info", "Invalid building identifier"}});
}

void OBNDirectionsManager::computeRoute(const std::shared_ptr<OBNDirectionsRequest>& request,
                                        const std::any& indoorBuildingValue, const OBNFloorList& floors,
                                        const std::any& graphValue) {
    // This cast throws on any other type; the caller has already found a non-null building under
    // the key.
    auto indoorBuilding = std::any_cast<std::shared_ptr<OBNIndoorBuilding>>(indoorBuildingValue);
    // The points are completed in place, and this has to come before the calculator request and
    // the graph are built from them.
    completeCartesianPosition(*request->origin, *indoorBuilding);
    completeCartesianPosition(*request->destination, *indoorBuilding);
    OBNDirectionsRequest calculatorRequest(request->requestID, request->origin, request->destination, request->options,
                                           floors);
    OBNNodeList nodes;
    OBNLinkList links;
    // The pointer form of any_cast gives null for an empty or differently typed value, so a
    // missing graph does not throw.
    if (const auto* fetched = std::any_cast<std::shared_ptr<OBNGraph>>(&graphValue); fetched && *fetched) {
        nodes = (*fetched)->nodes;
        links = (*fetched)->links;
    }
    auto graph = std::make_shared<OBNGraph>(nodes, links, *request);
    auto building = OldVersionConversionUtils::initOBNBuildingWithOBNIndoorBuilding(*indoorBuilding);
    OBNRoute route =
        OBNIndoorRouteCalculator::initWithBuilding(building, graph)->calculateRouteWithRequest(calculatorRequest);
    OBNConsole::write("Route completed");
    std::weak_ptr<OBNDirectionsDelegate> delegate;
    {
        // The delegate is copied under the lock but called without it, so its callback may call
        // back into the manager without deadlocking.
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    auto self = shared_from_this();
    platform::onMain([self, delegate, request, route] {
        if (auto receiver = delegate.lock()) receiver->didProcessRequest(*self, request, route);
    });
    finishRequest(request);
}

void OBNDirectionsManager::finishRequest(const std::shared_ptr<OBNDirectionsRequest>& request) {
    {
        std::lock_guard lock(mutex_);
        if (request) requests_.erase(keyOf(request->requestID));
        // The flag must be cleared before scheduling, or the new block would find the manager busy
        // and waiting requests would stay put.
        processing_ = false;
    }
    scheduleNextRequest();
}

void OBNDirectionsManager::reportFailure(const std::shared_ptr<OBNDirectionsRequest>& request, int64_t code,
                                         platform::Value::Dictionary userInfo) {
    std::weak_ptr<OBNDirectionsDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    auto self = shared_from_this();
    platform::Error error(kOBNDirectionsErrorDomain, code, std::move(userInfo));
    platform::onMain([self, delegate, request, error] {
        if (auto receiver = delegate.lock()) receiver->didFailProcessingRequest(*self, request, error);
    });
    // A null request was never queued; finishing it would clear the busy flag while another
    // request may be in progress.
    if (request) finishRequest(request);
}
