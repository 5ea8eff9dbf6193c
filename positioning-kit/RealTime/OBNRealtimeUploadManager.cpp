/*
 * Collects positions and uploads them in batches, choosing between two loggers by whether the
 * network is reachable. While online, positions go to the realtime logger, which sends on a timer;
 * while offline, they go to the historic logger, which sends one batch after another once the
 * connection is back. Starting the manager opens a new session and registers for reachability
 * changes and beacon readings. Those readings decide which followed devices get a copy of each
 * stored position. A failed batch returns to its logger's queue unless the cloud's answer is
 * final.
 */
#include "RealTime/OBNRealtimeUploadManager.h"

#include <algorithm>

#include "Beacon/OBNBeaconManager.h"
#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

std::string codeOf(const platform::Error& error) { return std::to_string(error.code); }

// Statuses a later try can cure: credentials that work again, timeouts and throttling. Any other
// client error is final.
bool isRefusedByCloud(const platform::Error& error) {
    // Errors from outside HTTP and server errors count as curable. A 404 is therefore final, while
    // a 429 or a 503 leads to another try.
    if (error.domain != kOBNHTTPErrorDomain || error.code < 400 || error.code >= 500) return false;
    switch (error.code) {
        case 401:
        case 403:
        case 408:
        case 429:
            return false;
        default:
            return true;
    }
}

}  // namespace

// Loggers

void OBNLocationsLogger::addLocationToUpload(const std::shared_ptr<OBNLocation>& location,
                                             const std::string& sessionId) {
    addMultipleLocationsToUpload({location}, sessionId);
}

// Sessions stay in the order they were first added, and the historic logger relies on that to send
// the oldest one first. A session whose entry was already removed is added again at the end.
void OBNLocationsLogger::addMultipleLocationsToUpload(const OBNLocationBatch& locations, const std::string& sessionId) {
    auto session =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == sessionId; });
    if (session == pending_.end()) session = pending_.insert(pending_.end(), {sessionId, {}});
    session->second.insert(session->second.end(), locations.begin(), locations.end());
}

// Batches handed to the network manager are not counted, since they have left the queue; a batch
// that fails and is requeued counts again.
std::size_t OBNLocationsLogger::pendingCount() const {
    std::size_t count = 0;
    for (const auto& [session, locations] : pending_) count += locations.size();
    return count;
}

// Moves positions from the front of the queue into the batch. With 250 pending and a limit of 100
// it returns 100 and leaves 150. A limit of 0 or less counts as 1, so each call on a filled queue
// makes progress.
OBNLocationBatch OBNLocationsLogger::takeBatch(std::deque<std::shared_ptr<OBNLocation>>& pending) const {
    const auto count =
        std::min<std::size_t>(pending.size(), static_cast<std::size_t>(std::max(maxLocationsToUpload, 1)));
    OBNLocationBatch batch(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
    return batch;
}

// Returns true when the batch was queued again and false when it was dropped; the historic logger
// uses this to choose between waiting and going on at once. A requeued batch goes behind positions
// added in the meantime: 1 and 2 failing while 3 waits leaves 3, 1, 2.
bool OBNLocationsLogger::requeueAfterFailure(const OBNLocationBatch& batch, const std::string& sessionId,
                                             const platform::Error& error) {
    if (isRefusedByCloud(error)) {
        OBNConsole::write("Dropping " + std::to_string(batch.size()) +
                          " positions the cloud refused. Error code was: " + codeOf(error));
        return false;
    }
    addMultipleLocationsToUpload(batch, sessionId);
    return true;
}

void OBNRealtimeLocationsLogger::startWithInterval(double seconds) {
    stop();
    // The logger owns the timer, so the handler holds it weakly to avoid a cycle.
    std::weak_ptr<OBNRealtimeLocationsLogger> weak = shared_from_this();
    runTimer_ = platform::Timer::scheduled(seconds, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->uploadLocationsToServer();
    });
}

void OBNRealtimeLocationsLogger::stop() {
    if (runTimer_) runTimer_->invalidate();
    runTimer_.reset();
}

// Sends at most one batch per session on each tick; what exceeds the limit waits for the next one.
// While disconnected nothing is taken out, so the queue is kept.
void OBNRealtimeLocationsLogger::uploadLocationsToServer() {
    if (!connected) return;
    // The cloud's queue holds the batch's handlers and the logger holds the queue: weakly, or a batch
    // still queued would keep both for ever.
    std::weak_ptr<OBNRealtimeLocationsLogger> weak = shared_from_this();
    for (auto& [sessionId, locations] : pending_) {
        if (locations.empty()) continue;
        // The batch leaves the queue before it is sent, so a tick that comes before the answer
        // cannot send the same positions again. The failure handler keeps its own copy, from which
        // they can be put back.
        OBNLocationBatch batch = takeBatch(locations);
        networkManager->uploadRealtimeLocations(
            batch, sessionId,
            [](const WKRData&, const WKRMapping&) { OBNConsole::write("Success uploading realtime positions."); },
            [weak, batch, sessionId = sessionId](const platform::Error& error) {
                OBNConsole::write("Failure uploading realtime positions. Error code was: " + codeOf(error));
                if (auto self = weak.lock()) self->requeueAfterFailure(batch, sessionId, error);
            });
    }
    // Sessions are removed after the loop, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(pending_, [](const auto& entry) { return entry.second.empty(); });
}

// Gate for starting an upload: it needs a connection, a logger that is not stopped and no batch in
// flight. Calling it at other times does nothing, so callers need not check first.
void OBNHistoricLocationsLogger::uploadQueue() {
    if (connected && !stopped && !uploading) uploadLocationsToServer();
}

// Sends one batch of the oldest session that still has positions. The answer handlers call
// uploadQueue again, which forms a chain that ends when the queue is empty or the gate closes.
void OBNHistoricLocationsLogger::uploadLocationsToServer() {
    while (!pending_.empty() && pending_.front().second.empty()) pending_.erase(pending_.begin());
    if (pending_.empty()) return;
    // Copied, because the session's entry may be erased before the answer arrives.
    const std::string sessionId = pending_.front().first;
    OBNLocationBatch batch = takeBatch(pending_.front().second);
    uploading = true;
    // Weakly, as the realtime logger's batches: the queue must not keep the logger that holds it.
    std::weak_ptr<OBNHistoricLocationsLogger> weak = shared_from_this();
    networkManager->uploadRealtimeLocations(
        batch, sessionId,
        [weak](const WKRData&, const WKRMapping&) {
            OBNConsole::write("Success uploading historic positions.");
            const auto self = weak.lock();
            if (!self) return;
            // The flag has to be cleared first, or uploadQueue would see a batch in flight and end
            // the chain.
            self->uploading = false;
            self->uploadQueue();
        },
        [weak, batch, sessionId](const platform::Error& error) {
            OBNConsole::write("Failure uploading historic realtime positions. Error code was: " + codeOf(error));
            const auto self = weak.lock();
            if (!self) return;
            self->uploading = false;
            // A dropped batch says nothing against the next one, so the queue goes on without a
            // wait.
            if (!self->requeueAfterFailure(batch, sessionId, error)) {
                self->uploadQueue();
                return;
            }
            // The wait uses the current interval and raises it afterwards for the next failure.
            // The gate is checked again when the wait ends, so a stop or a lost connection in
            // between prevents the retry.
            platform::onMainAfter(static_cast<double>(self->incrementalInterval.getCurrentInterval()), [self] {
                self->incrementalInterval.increment();
                self->uploadQueue();
            });
        });
}

// Manager

std::shared_ptr<OBNRealtimeUploadManager> OBNRealtimeUploadManager::sharedInstance() {
    static const auto shared = make(OBNNetworkManager::sharedManager());
    return shared;
}

// Starting the manager calls shared_from_this, which needs an instance owned by a shared_ptr, as
// this one is.
std::shared_ptr<OBNRealtimeUploadManager> OBNRealtimeUploadManager::make(
    std::shared_ptr<OBNNetworkManager> networkManager) {
    return std::make_shared<OBNRealtimeUploadManager>(std::move(networkManager));
}

// Both loggers send through the same network manager. The reachability is read once here, so that
// positions stored before the first change notification go to the right logger.
OBNRealtimeUploadManager::OBNRealtimeUploadManager(std::shared_ptr<OBNNetworkManager> networkManager)
    : realtimeLogger(std::make_shared<OBNRealtimeLocationsLogger>(networkManager)),
      historicLogger(std::make_shared<OBNHistoricLocationsLogger>(networkManager)),
      internetReachability_(platform::Reachability::forInternetConnection()) {
    online = internetReachability_->currentStatus() != platform::NetworkStatus::NotReachable;
}

OBNRealtimeUploadManager::~OBNRealtimeUploadManager() { removeObservers(); }

// Joins both numbers into one decimal key: major 12 and minor 34 give "120034". Devices to follow
// have to be named in this form to match a beacon.
std::string OBNRealtimeUploadManager::beaconIdentifier(std::int64_t major, std::int64_t minor) {
    return std::to_string(major * 10000 + minor);
}

void OBNRealtimeUploadManager::startWithUpdateInterval(std::int64_t seconds, bool outdoorPositions) {
    // A negative interval cannot run a timer: it counts as never, like 0.
    if (seconds <= 0) {
        isRealtimeDisabled = true;
        OBNConsole::write(
            "Orbena >>> Realtime update interval was selected as NEVER. Positions will not be upload to realtime.");
        return;
    }
    isRealtimeDisabled = false;
    enableOutdoorPositions = outdoorPositions;
    // Each start gets its own session, named by the current time in milliseconds. Positions still
    // queued from an earlier start keep the session they were stored under.
    sessionId = std::to_string(platform::clock().millisecondsSince1970());
    // A start while running replaces the observers and the timer instead of adding a second set.
    removeObservers();
    std::weak_ptr<OBNRealtimeUploadManager> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->onNetworkReachabilityChange();
        },
        platform::kReachabilityChangedNotification);
    internetReachability_->startNotifier();
    online = internetReachability_->currentStatus() != platform::NetworkStatus::NotReachable;
    historicLogger->stopped = false;
    // Starting forgets the followed devices, so updateDevicesToFollow has to be called after the
    // start and not before it.
    followingDevices_.clear();
    center.addObserver(
        this,
        [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->onBeaconLectures(notification.userInfo);
        },
        OBNBeaconMeasuredNotification);
    realtimeLogger->startWithInterval(static_cast<double>(seconds));
}

// Queued positions are kept, and a historic batch already in flight still gets its answer handled.
// Setting the stopped flag only keeps a further historic batch from following it.
void OBNRealtimeUploadManager::stop() {
    removeObservers();
    internetReachability_->stopNotifier();
    historicLogger->stopped = true;
    realtimeLogger->stop();
}

void OBNRealtimeUploadManager::removeObservers() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Replaces the whole set: devices that stay in the list also lose their readings and are not
// copied again until their beacon is next heard. Duplicates collapse into one entry.
void OBNRealtimeUploadManager::updateDevicesToFollow(const std::vector<std::string>& devices) {
    followingDevices_.clear();
    for (const auto& device : devices) followingDevices_[device] = {};
}

void OBNRealtimeUploadManager::onBeaconLectures(const platform::Value::Dictionary& userInfo) {
    const platform::Value* beacons = userInfo.count("beacons") ? &userInfo.at("beacons") : nullptr;
    const platform::Value* timestamp = userInfo.count("timestamp") ? &userInfo.at("timestamp") : nullptr;
    if (!beacons || !beacons->asArray()) return;
    // A missing time becomes 0, so storeLocation would take such a reading as long out of date.
    const double heardAt = timestamp ? timestamp->numberAsDouble().value_or(0.0) : 0.0;
    for (const auto& beacon : *beacons->asArray()) {
        auto major = beacon.find("major");
        auto minor = beacon.find("minor");
        if (!major || !minor) continue;
        const std::string identifier =
            beaconIdentifier(major->numberAsInteger().value_or(0), minor->numberAsInteger().value_or(0));
        auto device = followingDevices_.find(identifier);
        // Readings are kept for followed devices only; other beacons are ignored.
        if (device == followingDevices_.end()) continue;
        auto rssi = beacon.find("rssi");
        device->second.push_back({heardAt, rssi ? rssi->numberAsInteger().value_or(0) : 0});
    }
}

// Both loggers have to learn the new state before the historic queue is started, since uploadQueue
// checks the connected flag. The realtime logger needs no push, because its timer picks the change
// up at the next tick.
void OBNRealtimeUploadManager::onNetworkReachabilityChange() {
    if (isRealtimeDisabled) return;
    const bool reachable = internetReachability_->currentStatus() != platform::NetworkStatus::NotReachable;
    online = reachable;
    realtimeLogger->connected = reachable;
    historicLogger->connected = reachable;
    if (reachable) historicLogger->uploadQueue();
}

// Stores the position once for this device and once more for each followed device heard recently,
// which is taken to be at the same place. A null location is ignored.
void OBNRealtimeUploadManager::storeLocation(const std::shared_ptr<OBNLocation>& location) {
    if (!location) return;
    const bool outdoor = location->position && location->position->isOutdoor;
    if (isRealtimeDisabled || (!enableOutdoorPositions && outdoor)) {
        // Two cases share this message and its last digit tells them apart: 0 means realtime is
        // disabled, 1 means an outdoor position was held back.
        OBNConsole::write(
            std::string("Compute outdoor locations but not sending to cloud. Realtime uploader is enabled?: ") +
            (isRealtimeDisabled ? "0" : "1"));
        return;
    }
    OBNLocationBatch locations{location};
    const double now = platform::clock().secondsSince1970();
    for (const auto& [device, readings] : followingDevices_) {
        // Only the newest reading counts, and its age has to be below the period: with a period of
        // 5, one heard 4 seconds ago passes and one heard 5 seconds ago does not.
        if (readings.empty() || now - readings.back().timestamp >= static_cast<double>(period)) continue;
        // A copy is needed because the device identifier differs for each entry, and the caller's
        // location must keep its own.
        auto copy = location->copy();
        copy->deviceId = device;
        locations.push_back(copy);
    }
    for (const auto& entry : locations) storeIndividualLocation(entry);
}

// The choice is made once, when the position is stored. Positions already with the realtime logger
// when the connection drops stay there until it returns.
void OBNRealtimeUploadManager::storeIndividualLocation(const std::shared_ptr<OBNLocation>& location) {
    if (online) {
        realtimeLogger->addLocationToUpload(location, sessionId);
    } else {
        historicLogger->addLocationToUpload(location, sessionId);
    }
}
