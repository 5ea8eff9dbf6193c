// The data manager's cartography archive download: a background session, progress to the observer,
// a checked archive unpacked into a temporary folder that replaces the airport's folder on success.
#include <array>
#include <regex>

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/network/URLComponents.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

// What the map and the route calculator read from an airport's folder.
constexpr std::array<const char*, 4> kArchiveFiles{"cartography.mbtiles", "layers.json", "navigation.geojson",
                                                   "config.json"};

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.starts_with("127.");
}

// The archive comes over verified TLS; plain HTTP only to this machine, where no network is crossed.
bool isTrustedArchiveAddress(const std::string& text) {
    const auto parts = platform::URLComponents::fromString(text);
    // The address must also parse as a URL, because downloadFile dereferences the result of that
    // same conversion without testing it.
    if (!parts || !platform::URL::fromString(text)) return false;
    return parts->scheme == "https" || (parts->scheme == "http" && isLoopbackHost(parts->host));
}

}  // namespace

// Passes session callbacks on to the manager. The pointer is weak because the manager owns the
// session and the session its delegate; a strong one would close a cycle and the manager's
// destructor would never run. Each task's description carries the airport code, the only link from
// a callback to its airport.
class DataManager::ArchiveDelegate : public platform::URLSessionDelegate {
public:
    explicit ArchiveDelegate(std::weak_ptr<DataManager> manager) : manager_(std::move(manager)) {}

    void didWriteData(platform::URLSession&, platform::URLSessionDownloadTask& task, std::int64_t,
                      std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) override {
        if (auto manager = manager_.lock()) {
            manager->archiveProgress(task.taskDescription(), totalBytesWritten, totalBytesExpectedToWrite);
        }
    }
    void didFinishDownloadingTo(platform::URLSession&, platform::URLSessionDownloadTask& task,
                                const std::filesystem::path& location) override {
        // The call unpacks the file before it returns, since a download's temporary file is only
        // promised to last for the duration of this callback.
        if (auto manager = manager_.lock()) manager->archiveArrived(task.taskDescription(), task.response(), location);
    }
    void didCompleteWithError(platform::URLSession&, platform::URLSessionTask& task,
                              const std::optional<platform::Error>& error) override {
        // A completion without an error follows a finished download, which archiveArrived has
        // dealt with already, so only errors are passed on.
        if (auto manager = manager_.lock(); manager && error) manager->archiveFailed(task.taskDescription(), error);
    }

private:
    std::weak_ptr<DataManager> manager_;
};

// The pattern admits three or four capitals or digits, so the result is a direct child of the
// library folder: "KJFK" gives Library/KJFK, while "kjfk", an empty code or one with a dot or
// slash gives none.
std::optional<std::filesystem::path> DataManager::airportFolder(const std::string& icao) {
    static const std::regex code("^[A-Z0-9]{3,4}$");
    if (!std::regex_match(icao, code)) return std::nullopt;
    return platform::FileLocations::libraryFolder() / icao;
}

void DataManager::downloadFile(const std::shared_ptr<_Airport>& airport, const std::string& fromURL) {
    // Made on first use and not in the constructor, where weak_from_this would still be empty and
    // the delegate could never reach the manager.
    if (!backSession_) {
        backSession_ = platform::URLSession::make(platform::URLSessionConfiguration::background(kBackSessionIdentifier),
                                                  std::make_shared<ArchiveDelegate>(weak_from_this()));
    }
    const auto icao = airport->icao();
    // Without a code there is no record to remove and nothing to name to the observer, so this
    // ends silently.
    if (!icao) return;
    // Both checks come before the task is made, so an archive that could not be stored costs no
    // transfer.
    if (!airportFolder(*icao)) return failed(*icao, "the airport code cannot name a folder");
    if (!isTrustedArchiveAddress(fromURL)) return failed(*icao, "the archive address is not a trusted address");
    auto task = backSession_->downloadTask(archiveRequest(*platform::URL::fromString(fromURL)));
    // Set before resume, because the callbacks read the airport code from it.
    task->setTaskDescription(*icao);
    task->resume();
    setRecord(*icao, {DownloadState::download, 0.0}, true);
}

platform::URLRequest DataManager::archiveRequest(platform::URL url) const {
    auto request = makeRequest(std::move(url), {}, HTTPMethod::GET, {});
    // The byte cap and the deadline come from one limit, so the deadline follows a changed cap. By
    // default the cap is 512 * 1,048,576 = 536,870,912 bytes.
    request.maximumBodyBytes = archiveLimits_.maximumDownloadBytes;
    request.totalTimeoutInterval =
        platform::URLRequest::wholeTransferLimitFor(archiveLimits_.maximumDownloadBytes, kTimeoutSeconds);
    return request;
}

void DataManager::archiveProgress(const std::string& icao, std::int64_t written, std::int64_t expected) {
    // An answer of unknown length has no usable total, so it reports no progress; this also keeps
    // the division below from a zero. With 50 of 200 bytes written the fraction is 0.25.
    if (expected < 1) return;
    const float fraction = static_cast<float>(written) / static_cast<float>(expected);
    setRecord(icao, {DownloadState::download, fraction}, true);
}

void DataManager::archiveFailed(const std::string& icao, const std::optional<platform::Error>& error) {
    failed(icao, "the archive download failed: " + (error ? error->localizedDescription() : std::string("no answer")));
}

// Runs on the session's queue and touches only files until the last block, which moves to the
// import context. Each failure before the swap leaves the airport's present folder as it was.
void DataManager::archiveArrived(const std::string& icao, const std::optional<platform::HTTPURLResponse>& response,
                                 const std::filesystem::path& file) {
    const auto folder = airportFolder(icao);
    if (!folder) return failed(icao, "the airport code cannot name a folder");
    // A download also finishes normally when the server answers with an error page, so the status
    // is checked before the file is taken for an archive.
    if (!response || response->statusCode != 200) {
        return failed(icao, "the archive answer has status " + std::to_string(response ? response->statusCode : 0));
    }
    std::error_code ignored;
    const auto library = platform::FileLocations::libraryFolder();
    std::filesystem::create_directories(library, ignored);
    platform::Error error;
    // Unpacked inside the library folder, next to its final place, so that the swap below is a
    // rename and not a copy.
    const auto unpacked = platform::zip::extractToNewFolder(file, library, &error, archiveLimits_.unpacked);
    if (!unpacked) return failed(icao, "the archive does not unpack: " + error.localizedDescription());
    // One missing file rejects the whole archive, and the unpacked folder is removed so that it
    // does not pile up in the library.
    for (const char* name : kArchiveFiles) {
        if (!std::filesystem::is_regular_file(*unpacked / name)) {
            std::filesystem::remove_all(*unpacked, ignored);
            return failed(icao, std::string("the archive lacks ") + name);
        }
    }
    // The old folder goes only once the new one is complete.
    std::filesystem::path old = library / (icao + ".old");
    // Clears what an interrupted swap may have left, since a folder cannot be renamed onto one
    // that has content.
    std::filesystem::remove_all(old, ignored);
    // On a first download there is no folder to move, so this error is ignored. Otherwise
    // Library/KJFK becomes Library/KJFK.old and frees the name.
    std::filesystem::rename(*folder, old, ignored);
    std::error_code moved;
    std::filesystem::rename(*unpacked, *folder, moved);
    if (moved) {
        // Puts the previous folder back under its name, so the airport keeps its old cartography
        // when the new one cannot take its place.
        std::filesystem::rename(old, *folder, ignored);
        std::filesystem::remove_all(*unpacked, ignored);
        return failed(icao, "the airport folder cannot be replaced: " + moved.message());
    }
    std::filesystem::remove_all(old, ignored);
    // Not reported yet: the airport counts as ready only after the store knows of the file and the
    // POIs are in.
    setRecord(icao, {DownloadState::finish, 1.0}, false);

    backMOC_->perform([self = shared_from_this(), icao] {
        // Fetched by code, because the airport may have been deleted during the download and its
        // object belongs to the import context.
        auto airport = self->storedAirport(icao);
        if (!airport) return self->failed(icao, "the airport is no longer stored");
        airport->fileDownload = true;
        (void)self->backMOC_->save();
        // If the POIs are not in yet the record stays, and poiListArrived announces the airport
        // once it sees fileDownload set.
        if (airport->poisCached()) {
            self->setRecord(icao, {DownloadState::downloadFinished, 1.0}, false);
            self->airportIsReady(airport);
        }
    });
}

}  // namespace palvexa
