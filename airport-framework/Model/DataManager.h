#pragma once
// The one owner of the product's store and of the airport the map shows. It keeps each airport in
// step with the read API by version dates (airport, buildings and levels, cartography archive, POIs,
// element points, catalogue, waiting times), reports progress to one observer and announces
// finished and deleted airports. Every store write runs in blocks on the import context `backMOC`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/Controls.h"
#include "Model/DownloadState.h"
#include "Model/INPersistentContainer.h"
#include "Network/DownloadProtocol.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/map/NTGeometry.h"
#include "platform/network/URLSession.h"

namespace palvexa {

class _Airport;
class _CDGeofence;
class GeofenceSessionHolder;
class _Poi;

// Asks the positioning kit to prefetch what it positions with in these buildings.
class KitPrefetch {
public:
    virtual ~KitPrefetch() = default;
    virtual void prefetch(const std::vector<std::string>& kitBuildingIds) = 0;
};

class DataManager : public DownloadProtocol, public std::enable_shared_from_this<DataManager> {
public:
    static constexpr const char* AirportControlsChanges = "AirportControlsChangesNotification";
    static constexpr const char* kBackSessionIdentifier = "com.Palvexa.backSession";
    static constexpr double kControlsRefreshSeconds = 315.0;

    enum class FetchError { outOfMainThread };

    // What one cartography archive may be: its download, then what it unpacks to. The download may
    // take as long as its cap takes at a slow link; it fails sooner only when the answer stalls.
    struct ArchiveLimits {
        std::int64_t maximumDownloadBytes = std::int64_t{512} << 20;
        platform::zip::ExtractLimits unpacked{std::uint64_t{1} << 30, std::uint64_t{2} << 30, 10000};
    };

    using GeofencesCompletion =
        std::function<void(bool success, std::optional<std::vector<std::shared_ptr<_CDGeofence>>> rows)>;
    // The process's manager, made on first use over the kit's own prefetch (Module/DefaultNeighbours).
    static DataManager& shared();
    // A manager of its own over the store under the current file root (tests make one each);
    // without a kit prefetch no kit data is prefetched.
    static std::shared_ptr<DataManager> make(std::shared_ptr<KitPrefetch> kitPrefetch = nullptr);
    ~DataManager() override;

    // Store stack, made with the manager.
    INPersistentContainer& container();
    std::shared_ptr<platform::ManagedObjectContext> backMOC();
    std::shared_ptr<platform::ManagedObjectContext> drawBackMoc();

    // The airport open in the map; assigned on the main queue with objects of the view context.
    std::shared_ptr<_Airport> crtAirport() const { return crtAirport_; }
    void setCrtAirport(std::shared_ptr<_Airport> airport);
    const std::optional<AirportControls>& crtAirportControls() const { return crtAirportControls_; }
    const std::map<std::int64_t, std::shared_ptr<platform::NTMultiPolygonGeometry>>& airportBuilGeoForID() const {
        return airportBuilGeoForID_;
    }
    std::vector<std::int64_t>& terminalFilter() { return terminalFilter_; }

    void setDownloadDelegate(std::weak_ptr<DownloadObserver> observer);
    // Told on every change of the open airport; main queue.
    void setGeofenceSessionHolder(std::weak_ptr<GeofenceSessionHolder> holder) { sessionHolder_ = std::move(holder); }
    void setArchiveLimits(ArchiveLimits limits) { archiveLimits_ = limits; }
    AirportRequests airportRequesting() const;
    bool updatingCatalog() const;
    bool lastPoisHasBeenDelete() const;

    // Refresh of one airport by version dates, unless one is under way.
    void getOrUpdateAirportInfo(const std::string& icao);
    // Reports the airport finished and announces it; on the import context.
    void airportIsReady(const std::shared_ptr<_Airport>& airport);
    // Drops localized data (POIs, catalogue) so the next refreshes fetch them in the new language.
    void invalidateLocalizedDatas();
    // Deletes stored airports neither in the list nor current; call on the import context.
    void deleteNotUseAirport(const std::vector<std::string>& keep);

    // Bulk imports, each queued on the import context.
    void catchPois(nlohmann::json answer, const std::string& icao);
    void deletePoiOlderThan(double stampSinceReferenceDate, const std::string& icao);
    void catchPlc(const std::string& icao);
    // Sends the catalogue request unless one is running.
    void requestCatalogIfIdle();
    void getOrUpdateCatCatalog(bool success, std::optional<std::vector<ServerCategory>> catalogue);
    void fixPoisRelationship();

    // Cartography archive: downloads it for a stored airport of the import context.
    void downloadFile(const std::shared_ptr<_Airport>& airport, const std::string& fromURL);
    // The archive's request: the read API's idle timeout, its own cap and a deadline that fits it.
    platform::URLRequest archiveRequest(platform::URL url) const;

    // Waiting times, refreshed every 315 s while the airport stays current.
    void updateAirportControls(const std::string& icao);
    std::shared_ptr<platform::Timer> controlsRefreshTimer() const { return controlsRefreshTimer_; }

    // Geofences for a session; call on the import context. The completion runs there.
    void catchOrUpdateGeofences(const std::string& icao, std::optional<std::vector<std::int64_t>> liveGeofences,
                                GeofencesCompletion completionBlock);
    // The view context's POI with that id; throws FetchError::outOfMainThread off the main queue.
    std::shared_ptr<_Poi> poiFromID(std::int64_t idPoi);

    // Where an airport's archive is unpacked: Library/<ICAO>/; none for a code that is no ICAO code.
    static std::optional<std::filesystem::path> airportFolder(const std::string& icao);

    explicit DataManager(std::shared_ptr<KitPrefetch> kitPrefetch);

private:
    class ArchiveDelegate;

    void setRecord(const std::string& icao, RequestRecord record, bool report);
    void removeRecord(const std::string& icao);
    void report();
    std::shared_ptr<DownloadObserver> observer() const;
    void failed(const std::string& icao, const std::string& reason);
    std::string currentIcao() const;

    // Without an answer the refresh fails, naming why the request failed.
    void refreshAirport(const std::string& icao, std::optional<nlohmann::json> answer,
                        const std::optional<ReadApiFailure>& failure);
    void poiListArrived(const std::string& icao, const std::optional<std::string>& newPoisVersion, bool success,
                        std::optional<nlohmann::json> answer);
    std::shared_ptr<_Airport> storedAirport(const std::string& icao);
    void importPois(const nlohmann::json& answer, const std::string& icao);
    void importCatalog(const std::vector<ServerCategory>& catalogue);
    void storeGeofences(const std::string& icao, std::vector<std::shared_ptr<_CDGeofence>> kept, bool success,
                        std::optional<ServerGeofence> answer, const GeofencesCompletion& completion);

    // Archive session callbacks, on the session's queue.
    void archiveProgress(const std::string& icao, std::int64_t written, std::int64_t expected);
    void archiveArrived(const std::string& icao, const std::optional<platform::HTTPURLResponse>& response,
                        const std::filesystem::path& file);
    void archiveFailed(const std::string& icao, const std::optional<platform::Error>& error);
    void controlsArrived(const std::string& icao, const platform::Value::Data& bytes);

    mutable std::mutex mutex_;  // guards the fields below up to the contexts
    AirportRequests airportRequesting_;
    bool updatingCatalog_ = false;
    bool lastPoisHasBeenDelete_ = false;
    std::weak_ptr<DownloadObserver> downloadDelegate_;
    ArchiveLimits archiveLimits_;
    std::string currentIcao_;  // the current airport's code and language, for other queues
    std::optional<std::string> currentLang_;

    const std::shared_ptr<KitPrefetch> kitPrefetch_;
    std::unique_ptr<INPersistentContainer> container_;
    std::shared_ptr<platform::ManagedObjectContext> backMOC_;
    std::shared_ptr<platform::ManagedObjectContext> drawBackMoc_;
    std::shared_ptr<platform::URLSession> backSession_;

    // Main queue only.
    std::shared_ptr<_Airport> crtAirport_;
    std::optional<AirportControls> crtAirportControls_;
    std::map<std::int64_t, std::shared_ptr<platform::NTMultiPolygonGeometry>> airportBuilGeoForID_;
    std::vector<std::int64_t> terminalFilter_;
    std::shared_ptr<platform::Timer> controlsRefreshTimer_;
    std::weak_ptr<GeofenceSessionHolder> sessionHolder_;
};

}  // namespace palvexa
