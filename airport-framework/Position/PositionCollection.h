#pragma once
// Gathers upload records and posts them in batches to the read API's data ingestion. One batch is
// in flight at a time and its records are kept until its answer comes; a failed batch rides along
// with the next one after a growing pause. Unsent records go to a file of the library folder when
// the app goes to the background and when the collection ends, and come back at the next start.
// Everything but the network answer runs on the main queue.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Network/DownloadProtocol.h"
#include "Position/PositionPostObject.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

class PositionCollection : public DownloadProtocol, public std::enable_shared_from_this<PositionCollection> {
public:
    using Records = std::vector<PositionPostObject>;
    using PostCompletion =
        std::function<void(bool success, std::optional<Records> failedBatch, std::optional<platform::Error> error)>;

    static constexpr std::size_t kBatchSize = 31;
    // Beyond this many unsent records the oldest are dropped, so a long outage cannot grow the
    // memory, the file or a single request without bound.
    static constexpr std::size_t kMaximumBacklog = 3100;
    static constexpr double kFirstRetryPauseSeconds = 30;
    static constexpr double kLongestRetryPauseSeconds = 960;
    static constexpr const char* kIngestionPath = "/v1/dataingestion/insert";

    static std::shared_ptr<PositionCollection> make();
    // Saves what is still unsent.
    ~PositionCollection() override;
    PositionCollection(const PositionCollection&) = delete;
    PositionCollection& operator=(const PositionCollection&) = delete;

    // Records with a coordinate that is not a finite number are refused.
    void appendPosition(PositionPostObject record);

    // POSTs the records with the stored access token; success needs status 200. On failure the
    // completion gets the batch back. Completes on the URL session's queue.
    void postPositions(Records batch, PostCompletion completionBlock) const;

    // Puts the records of the file before this run's and deletes the file. A file that does not
    // read stays untouched. Runs once; never reads back what this collection wrote itself.
    void recoveryIfNeeded();
    // "postLoc/postFile.json" in the library folder; none without a library folder.
    static std::optional<std::filesystem::path> urlInDisk();
    // Writes every unsent record to the file (owner-only), or removes this collection's own file
    // when nothing is left.
    void saveUnsent();

    const Records& data() const { return data_; }
    const Records& pendingData() const { return pendingData_; }
    const Records& uploading() const { return inFlight_; }
    bool isUploading() const { return uploading_; }
    std::size_t droppedCount() const { return dropped_; }

private:
    PositionCollection() = default;
    void observeApplication();
    void sendIfDue();
    void finishUpload(bool success, std::optional<Records> failedBatch);
    void keepBacklogWithinLimit();
    // Also when the collection ends, on whatever queue drops it last.
    void recoverFile();
    Records unsent() const;

    Records data_;         // not yet sent, in order of arrival
    Records pendingData_;  // the last batch that failed
    Records inFlight_;     // the batch whose answer is awaited
    bool uploading_ = false;
    int failuresInARow_ = 0;
    double retryNotBefore_ = 0;  // seconds since boot
    std::size_t dropped_ = 0;
    bool droppingReported_ = false;
    bool recovered_ = false;
    bool fileIsOurs_ = false;
    std::optional<platform::ObserverToken> backgroundObserver_;
};

}  // namespace palvexa
