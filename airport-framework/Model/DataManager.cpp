/*
 * Brings a stored airport up to date, tracks its progress, and clears data that is stale or no
 * longer used. A refresh records the airport as under way, fetches the service's answer, then
 * moves to the import context, where a plan made from the stored versions decides which of
 * archive, element points, POIs and catalogue to request. Archive and POIs arrive independently:
 * each sets its own flag on the airport and announces it ready if the other's flag is set. The
 * request map, observer and current code are shared between queues under one mutex, while the open
 * airport itself is touched on the main queue only.
 */
#include "Model/DataManager.h"

#include "Common/Console.h"
#include "Common/ModuleNotifications.h"
#include "Model/AirportRefreshPlan.h"
#include "Model/Geofence/GeofenceManager.h"
#include "Model/ServiceValues.h"
#include "Model/StoredEntitiesModel.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTGeoJSONGeometryReader.h"

namespace palvexa {
namespace {

using platform::KeyPath;

// The bulk imports write these same three keys as literals, so a key renamed here must be renamed
// there too.
constexpr const char* kPoiUpdateTimeKey = "poiUpdateTime";
constexpr const char* kCatalogVersionKey = "catalogVerStringDate";
constexpr const char* kCatalogReadyKey = "udCatReady";

// Null comes back for absent bytes and also for a geometry that is not a multipolygon, because the
// cast then fails. Callers test the result to choose a fallback.
std::shared_ptr<platform::NTMultiPolygonGeometry> outlineOf(const platform::NTGeoJSONGeometryReader& reader,
                                                            const std::optional<platform::Value::Data>& bytes) {
    if (!bytes) return nullptr;
    const std::string text(bytes->begin(), bytes->end());
    return std::dynamic_pointer_cast<platform::NTMultiPolygonGeometry>(reader.readGeometry(text));
}

// Saves by itself, so each entity type cleared is a separate save. It must run on the context's
// own queue, as it does inside the block of invalidateLocalizedDatas.
template <typename Entity>
void deleteAll(platform::ManagedObjectContext& context) {
    if (auto rows = context.fetch(Entity::fetchRequest())) {
        for (const auto& row : *rows) context.deleteObject(row);
    }
    (void)context.save();
}

}  // namespace

// The manager has to be owned by a shared_ptr: its queued blocks call shared_from_this, which
// throws for an object no shared_ptr owns.
std::shared_ptr<DataManager> DataManager::make(std::shared_ptr<KitPrefetch> kitPrefetch) {
    return std::make_shared<DataManager>(std::move(kitPrefetch));
}

DataManager::DataManager(std::shared_ptr<KitPrefetch> kitPrefetch)
    : kitPrefetch_(std::move(kitPrefetch)),
      container_(std::make_unique<INPersistentContainer>("Palvexa", storedEntitiesModel())) {
    // A store that fails to load is only logged and construction goes on, so the contexts below
    // are made either way.
    container_->loadPersistentStores([](const platform::PersistentStoreDescription& description, const auto& error) {
        if (error) {
            Console::write("error loading store " + description.url.string() + ": " + error->localizedDescription());
        }
    });
    // The import context does the writing; merging lets the view context and the drawing context
    // take in its saves without a fetch by hand.
    container_->viewContext()->setAutomaticallyMergesChangesFromParent(true);
    backMOC_ = container_->newBackgroundContext();
    backMOC_->setAutomaticallyMergesChangesFromParent(true);
    drawBackMoc_ = container_->newBackgroundContext();
    drawBackMoc_->setAutomaticallyMergesChangesFromParent(true);
}

// Stops the pending waiting-time refresh and cancels running archive downloads. Their callbacks
// hold the manager weakly, so one that still fires finds nothing to call.
DataManager::~DataManager() {
    if (controlsRefreshTimer_) controlsRefreshTimer_->invalidate();
    if (backSession_) backSession_->invalidateAndCancel();
}

INPersistentContainer& DataManager::container() { return *container_; }
std::shared_ptr<platform::ManagedObjectContext> DataManager::backMOC() { return backMOC_; }
std::shared_ptr<platform::ManagedObjectContext> DataManager::drawBackMoc() { return drawBackMoc_; }

void DataManager::setDownloadDelegate(std::weak_ptr<DownloadObserver> observer) {
    std::lock_guard lock(mutex_);
    downloadDelegate_ = std::move(observer);
}

AirportRequests DataManager::airportRequesting() const {
    std::lock_guard lock(mutex_);
    return airportRequesting_;
}

bool DataManager::updatingCatalog() const {
    std::lock_guard lock(mutex_);
    return updatingCatalog_;
}

bool DataManager::lastPoisHasBeenDelete() const {
    std::lock_guard lock(mutex_);
    return lastPoisHasBeenDelete_;
}

// Gives a strong pointer, so the observer stays alive through the call made on it after the mutex
// is released.
std::shared_ptr<DownloadObserver> DataManager::observer() const {
    std::lock_guard lock(mutex_);
    return downloadDelegate_.lock();
}

std::string DataManager::currentIcao() const {
    std::lock_guard lock(mutex_);
    return currentIcao_;
}

// Must be called without mutex_ held: observer() and airportRequesting() each lock it, and a
// std::mutex cannot be locked twice by one thread. The observer gets a copy of the map.
void DataManager::report() {
    if (auto watcher = observer()) watcher->downloadsUpdates(airportRequesting());
}

void DataManager::setRecord(const std::string& icao, RequestRecord record, bool reportIt) {
    {
        // The inner scope releases the lock before report() takes it again. Callers pass false for
        // reportIt when airportIsReady follows, since that reports anyway.
        std::lock_guard lock(mutex_);
        airportRequesting_[icao] = record;
    }
    if (reportIt) report();
}

void DataManager::removeRecord(const std::string& icao) {
    std::lock_guard lock(mutex_);
    airportRequesting_.erase(icao);
}

// The record goes first, so the observer sees a map without this airport before it hears the
// reason, and a new refresh of the airport can start at once.
void DataManager::failed(const std::string& icao, const std::string& reason) {
    Console::write("Airport " + icao + " was not refreshed: " + reason);
    removeRecord(icao);
    if (auto watcher = observer()) {
        watcher->downloadsUpdates(airportRequesting());
        watcher->downloadFailed(icao, reason);
    }
}

// Null means either no such row or a failed fetch. Call it on the import context; the airport
// returned belongs there and must not be handed to another queue.
std::shared_ptr<_Airport> DataManager::storedAirport(const std::string& icao) {
    auto request = _Airport::fetchRequest();
    request.predicate = KeyPath("icao") == icao;
    const auto found = backMOC_->fetch(request);
    return found && !found->empty() ? found->front() : nullptr;
}

void DataManager::setCrtAirport(std::shared_ptr<_Airport> airport) {
    PALVEXA_ASSERT_ON_MAIN();
    crtAirport_ = std::move(airport);
    // Outlines and terminal filter belong to the previous airport, so they are emptied before the
    // new buildings are read.
    airportBuilGeoForID_.clear();
    terminalFilter_.clear();
    {
        // Other queues may not touch crtAirport_, so its code and language are copied under the
        // lock. With no airport open the code is an empty string, which deleteNotUseAirport treats
        // as no current airport.
        std::lock_guard lock(mutex_);
        currentIcao_ = crtAirport_ ? crtAirport_->icao().value_or("") : "";
        currentLang_ = crtAirport_ ? crtAirport_->lang() : std::nullopt;
    }
    if (crtAirport_) {
        const platform::NTGeoJSONGeometryReader reader;
        for (const auto& building : crtAirport_->buildings()) {
            auto outline = outlineOf(reader, building->geofence());
            // Airports with a routing graph outline buildings by their geofence only.
            if (!outline && !crtAirport_->hasGraph()) outline = outlineOf(reader, building->bounds());
            if (outline) airportBuilGeoForID_[building->idBuilding()] = outline;
        }
        // Shows the waiting times already stored at once, then asks for fresh ones, which replace
        // them in controlsArrived.
        if (crtAirport_->controlHasInfo()) {
            crtAirportControls_ = crtAirport_->airportControls();
            updateAirportControls(crtAirport_->icao().value_or(""));
        }
    }
    // A geofence session belongs to one airport: another airport's messages must not show here.
    if (const auto holder = sessionHolder_.lock()) {
        holder->dropGeofenceSessionNotOf(crtAirport_ ? crtAirport_->icao() : std::nullopt);
    }
}

void DataManager::getOrUpdateAirportInfo(const std::string& icao) {
    {
        std::lock_guard lock(mutex_);
        // Test and insert share one lock, so two callers cannot both start a refresh of the same
        // airport. The entry stays until failed() or airportIsReady removes it; until then further
        // calls return without a report.
        if (airportRequesting_.contains(icao)) return;
        airportRequesting_[icao] = {DownloadState::service, 0.0};
    }
    report();
    const std::weak_ptr<DataManager> weak = weak_from_this();
    getAirportInfo(
        icao, [weak, icao](bool, std::optional<nlohmann::json> answer, std::optional<ReadApiFailure> failure) {
            auto self = weak.lock();
            if (!self) return;
            // The answer may come on another queue, so the work moves to the import context, where
            // the stored airport may be read and changed.
            self->backMOC_->perform([self, icao, answer = std::move(answer), failure = std::move(failure)]() mutable {
                self->refreshAirport(icao, std::move(answer), failure);
            });
        });
}

void DataManager::refreshAirport(const std::string& icao, std::optional<nlohmann::json> answer,
                                 const std::optional<ReadApiFailure>& failure) {
    if (!answer) {
        return failed(icao, "the airport request failed: " + (failure ? failure->description() : "no answer"));
    }
    auto& context = *backMOC_;
    auto airport = storedAirport(icao);
    std::optional<StoredAirportVersions> stored;
    if (airport) {
        // These versions are copied before the answer is applied to the same airport below, so the
        // plan compares old with new. For an airport not yet stored, the optional stays empty.
        stored = StoredAirportVersions{airport->cartographyVerDate(), airport->poisVerDate(), airport->fileDownload(),
                                       airport->poisCached()};
    }
    // A value that is no string counts as no catalogue version, the same as after
    // invalidateLocalizedDatas has removed the key.
    const auto catalogVersion = platform::UserDefaults::standard().object(kCatalogVersionKey);
    const auto plan = planAirportRefresh(stored, *answer,
                                         catalogVersion && catalogVersion->isString()
                                             ? std::optional<std::string>(*catalogVersion->asString())
                                             : std::nullopt);
    // Checked before the insert, so a refused answer leaves no empty airport in the store.
    if (plan.failure) return failed(icao, *plan.failure);
    if (!airport) airport = _Airport::insertInto(context);
    if (plan.requestCatalog) requestCatalogIfIdle();

    // Comes before the download and the element points: both take the code from the airport, and a
    // newly inserted one has been given none here.
    airport->saveOrUpdateFromService(*answer);
    auto view = container_->viewContext();
    view->perform([view] { view->refreshAllObjects(); });

    if (plan.cartographyChanged) {
        if (plan.archiveAddress) downloadFile(airport, *plan.archiveAddress);
        if (plan.noArchiveToComplete) failed(icao, "the answer names no cartography archive");
        (void)context.save();
        if (const auto code = airport->icao()) catchPlc(*code);
    }
    if (!plan.kitBuildings.empty() && kitPrefetch_) kitPrefetch_->prefetch(plan.kitBuildings);
    // Archive and POIs run side by side. The version travels with the callback and is stored only
    // once the list has arrived.
    if (plan.requestPois) {
        const std::weak_ptr<DataManager> weak = weak_from_this();
        getPoisAirport(
            icao, airport->lang(),
            [weak, icao, newPoisVersion = plan.newPoisVersion](bool ok, std::optional<nlohmann::json> pois, auto) {
                auto self = weak.lock();
                if (!self) return;
                self->backMOC_->perform([self, icao, newPoisVersion, ok, pois = std::move(pois)]() mutable {
                    self->poiListArrived(icao, newPoisVersion, ok, std::move(pois));
                });
            });
    } else if (plan.readyNow) {
        setRecord(icao, {DownloadState::finish, 1.0}, false);
        airportIsReady(airport);
    }
    if (airport->controlHasInfo()) updateAirportControls(icao);
}

void DataManager::poiListArrived(const std::string& icao, const std::optional<std::string>& newPoisVersion,
                                 bool success, std::optional<nlohmann::json> answer) {
    // Fetched again by code because the airport may have been deleted while the request was
    // running.
    auto airport = storedAirport(icao);
    if (!airport) return failed(icao, "the airport is no longer stored");
    if (success && answer) {
        // This only queues the import on the same context, so the POIs are written after the
        // present block has ended.
        catchPois(std::move(*answer), icao);
        airport->poisVerDate = newPoisVersion;
    } else {
        // The next refresh asks for the POIs again.
        airport->poisVerDate = std::string();
    }
    // Set after a failed request too: archiveArrived announces the airport only when this flag is
    // set, so missing POIs do not hold it back.
    airport->poisCached = true;
    (void)backMOC_->save();
    // Without the archive the record stays, and the archive's own last block announces the airport
    // when it finds poisCached set.
    if (airport->fileDownload()) {
        setRecord(icao, {DownloadState::downloadFinished, 1.0}, false);
        airportIsReady(airport);
    }
}

void DataManager::airportIsReady(const std::shared_ptr<_Airport>& airport) {
    const std::string code = airport->icao().value_or("");
    // The order matters: the observer must see the final state, for example downloadFinished at
    // 1.0, before the record is erased. Removal itself is not reported, and the notification goes
    // out last, when a new refresh is already possible.
    report();
    removeRecord(code);
    AirportsDBCache{AirportsDBCache::Kind::added, code}.post();
}

void DataManager::invalidateLocalizedDatas() {
    backMOC_->perform([self = shared_from_this()] {
        auto& context = *self->backMOC_;
        auto& defaults = platform::UserDefaults::standard();
        if (auto airports = context.fetch(_Airport::fetchRequest())) {
            for (const auto& airport : *airports) {
                // Flag and version are both cleared, so the next refresh plans from an airport
                // without POIs.
                airport->poisCached = false;
                airport->poisVerDate = std::nullopt;
                defaults.setDouble(kPoiUpdateTimeKey + airport->icao().value_or(""), 0);
            }
        }
        (void)context.save();
        deleteAll<_Poi>(context);
        deleteAll<_AiCategory>(context);
        defaults.setBool(kCatalogReadyKey, false);
        defaults.remove(kCatalogVersionKey);
        defaults.synchronize();
        deleteAll<_Subcategory>(context);
        // Last on purpose: the version key is gone by now, and the import of the new catalogue is
        // queued behind this block, so the deletions above cannot remove its rows.
        self->requestCatalogIfIdle();
    });
}

void DataManager::deleteNotUseAirport(const std::vector<std::string>& keep) {
    platform::Value::Array kept(keep.begin(), keep.end());
    // Uses the copy guarded by the mutex, because this runs off the main queue. For example, with
    // AAA, BBB and CCC stored, AAA to keep and BBB open, only CCC is deleted.
    if (const auto current = currentIcao(); !current.empty()) kept.emplace_back(current);
    auto& context = *backMOC_;
    auto request = _Airport::fetchRequest();
    request.predicate = !KeyPath("icao").in(kept);
    const auto unused = context.fetch(request);
    if (!unused || unused->empty()) return;
    platform::Value::Array codes;
    for (const auto& airport : *unused) {
        // The code is read before the delete, as the POIs and points are found by it afterwards.
        if (auto code = airport->icao()) codes.emplace_back(*code);
        context.deleteObject(airport);
    }
    (void)context.save();
    // POIs and element points carry the airport's code as a plain value, so they are fetched and
    // deleted by code, each type with its own save.
    auto pois = _Poi::fetchRequest();
    pois.predicate = KeyPath("icao").in(codes);
    if (auto rows = context.fetch(pois)) {
        for (const auto& row : *rows) context.deleteObject(row);
    }
    (void)context.save();
    auto points = _Plc::fetchRequest();
    points.predicate = KeyPath("icao").in(codes);
    if (auto rows = context.fetch(points)) {
        for (const auto& row : *rows) context.deleteObject(row);
    }
    (void)context.save();
    // Announced after the last save, so a listener that reads the store no longer expects these
    // airports' rows.
    for (const auto& code : codes) AirportsDBCache{AirportsDBCache::Kind::delete_, *code.asString()}.post();
}

}  // namespace palvexa
