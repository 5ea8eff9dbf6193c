/*
 * Collects position records, uploads them in batches and keeps undelivered ones for a retry or the
 * next run. New records enter data_, move to inFlight_ for the one upload allowed at a time, and
 * either vanish on success or return to pendingData_. The lists belong to the main queue, so the
 * upload's answer hops back there before touching them. Unsent records are written to a file when
 * the app goes to the background and on destruction, and are read back once.
 */
#include "Position/PositionCollection.h"

#include <algorithm>
#include <cmath>

#include "Common/Console.h"
#include "Network/ServerObjects/StrictJson.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MainQueueCheck.h"

namespace palvexa {
namespace {

void append(PositionCollection::Records& to, const PositionCollection::Records& records) {
    to.insert(to.end(), records.begin(), records.end());
}

}  // namespace

// The observer needs weak_from_this(), which is empty until a shared_ptr owns the object, so it
// cannot be registered in the constructor.
std::shared_ptr<PositionCollection> PositionCollection::make() {
    std::shared_ptr<PositionCollection> collection(new PositionCollection());
    collection->observeApplication();
    return collection;
}

PositionCollection::~PositionCollection() {
    if (backgroundObserver_) platform::NotificationCenter::defaultCenter().removeObserver(*backgroundObserver_);
    saveUnsent();
}

void PositionCollection::observeApplication() {
    std::weak_ptr<PositionCollection> weak = weak_from_this();
    backgroundObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->saveUnsent();
        });
}

void PositionCollection::appendPosition(PositionPostObject record) {
    PALVEXA_ASSERT_ON_MAIN();
    // JSON has no number for NaN or infinity, and the record would share one body with the rest of
    // its batch.
    if (!record.hasFiniteCoordinate()) {
        Console::write("Position without a valid coordinate not uploaded");
        return;
    }
    data_.push_back(std::move(record));
    keepBacklogWithinLimit();
    sendIfDue();
}

// Only new records count towards the batch size, so a failed batch waits for both the end of the
// pause and enough fresh records. No timer runs: the check is made on each append and after each
// upload.
void PositionCollection::sendIfDue() {
    if (uploading_ || data_.size() < kBatchSize) return;
    if (platform::clock().secondsSinceBoot() < retryNotBefore_) return;
    // Oldest first: the failed batch, then what came since.
    inFlight_ = std::move(pendingData_);
    append(inFlight_, data_);
    data_.clear();
    pendingData_.clear();
    // Set before posting, so that no second upload can start whenever the answer comes.
    uploading_ = true;
    std::weak_ptr<PositionCollection> weak = weak_from_this();
    postPositions(inFlight_, [weak](bool success, std::optional<Records> failedBatch, auto) {
        // Back to the main queue, where the lists live.
        platform::onMain([weak, success, failedBatch = std::move(failedBatch)]() mutable {
            if (auto self = weak.lock()) self->finishUpload(success, std::move(failedBatch));
        });
    });
}

void PositionCollection::finishUpload(bool success, std::optional<Records> failedBatch) {
    uploading_ = false;
    // Emptied before a failed batch goes back to pendingData_; otherwise its records would count
    // twice towards the backlog limit.
    inFlight_.clear();
    if (success) {
        failuresInARow_ = 0;
        retryNotBefore_ = 0;
        droppingReported_ = false;
        if (fileIsOurs_) saveUnsent();  // the file must not hold what has just been delivered
    } else {
        // Overwrites nothing: sendIfDue emptied this list when the upload began, and only this
        // line fills it.
        pendingData_ = failedBatch.value_or(Records{});
        ++failuresInARow_;
        // The pause doubles with each failure in a row: the first waits one base pause, the second
        // two, the third four, up to the cap. It is measured from boot, so a change of the wall
        // clock does not shift it.
        const double pause =
            std::min(kFirstRetryPauseSeconds * std::pow(2.0, failuresInARow_ - 1), kLongestRetryPauseSeconds);
        retryNotBefore_ = platform::clock().secondsSinceBoot() + pause;
        keepBacklogWithinLimit();
    }
    // Sends what gathered during a successful upload; after a failure the new pause holds it back.
    sendIfDue();
}

void PositionCollection::keepBacklogWithinLimit() {
    const std::size_t total = data_.size() + pendingData_.size() + inFlight_.size();
    if (total <= kMaximumBacklog) return;
    // With an excess of 30 and 20 records pending, all 20 go first and then the 10 oldest of
    // data_.
    std::size_t excess = total - kMaximumBacklog;
    // The failed batch holds the oldest records; the batch in flight is left alone.
    const std::size_t fromPending = std::min(excess, pendingData_.size());
    pendingData_.erase(pendingData_.begin(), pendingData_.begin() + static_cast<std::ptrdiff_t>(fromPending));
    excess -= fromPending;
    const std::size_t fromData = std::min(excess, data_.size());
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(fromData));
    // One line per outage, not one per dropped record.
    if (!droppingReported_)
        Console::write("Position backlog full: the oldest records are dropped until an upload succeeds");
    droppingReported_ = true;
    dropped_ += fromPending + fromData;
}

// The body is built first because the batch is then moved into the completion. Only status 200
// counts as delivered; any other status, or no response, hands the whole batch back.
void PositionCollection::postPositions(Records batch, PostCompletion completionBlock) const {
    const std::string body = positionListJson(batch);
    postWithAccessToken(kIngestionPath, platform::Data(body.begin(), body.end()),
                        [batch = std::move(batch), completionBlock = std::move(completionBlock)](
                            auto, std::optional<platform::HTTPURLResponse> response, auto) {
                            if (response && response->statusCode == 200) {
                                completionBlock(true, std::nullopt, std::nullopt);
                            } else {
                                completionBlock(false, batch, std::nullopt);
                            }
                        });
}

std::optional<std::filesystem::path> PositionCollection::urlInDisk() {
    const auto library = platform::FileLocations::libraryFolder();
    if (library.empty()) return std::nullopt;
    return library / "postLoc" / "postFile.json";
}

void PositionCollection::recoveryIfNeeded() {
    PALVEXA_ASSERT_ON_MAIN();
    recoverFile();
}

void PositionCollection::recoverFile() {
    // Once this run has written the file, its records are still in memory, and reading them back
    // would double them.
    if (recovered_ || fileIsOurs_) return;
    const auto file = urlInDisk();
    if (!file || !platform::files::exists(*file)) return;
    const auto bytes = platform::files::readContents(*file);
    if (!bytes) return;
    Records recovered;
    try {
        recovered = decodePositionList(std::string(bytes->begin(), bytes->end()));
    } catch (const DecodingError& error) {
        // recovered_ stays false here, so a later call tries the file again.
        Console::write(std::string("Unsent positions file does not read: ") + error.what());
        return;
    }
    recovered_ = true;
    // The earlier run's records go before this run's, its failed batch included.
    append(recovered, pendingData_);
    append(recovered, data_);
    pendingData_.clear();
    data_ = std::move(recovered);
    keepBacklogWithinLimit();
    // Removed only after its records are in data_, so that the next run does not load them a
    // second time.
    platform::files::removeItem(*file);
}

PositionCollection::Records PositionCollection::unsent() const {
    // In time order; the batch in flight too, as its answer may never come.
    Records records = pendingData_;
    append(records, inFlight_);
    append(records, data_);
    return records;
}

void PositionCollection::saveUnsent() {
    // A previous run's file that was never read back is merged, not overwritten.
    if (!fileIsOurs_) recoverFile();
    const auto file = urlInDisk();
    if (!file) return;
    const Records records = unsent();
    // With nothing unsent, only a file written by this run is removed; one from an earlier run
    // that could not be read stays.
    if (records.empty()) {
        if (fileIsOurs_) platform::files::removeItem(*file);
        fileIsOurs_ = false;
        return;
    }
    platform::Error error;
    if (!platform::files::writeAtomically(*file, positionListJson(records), &error, /*ownerOnly=*/true)) {
        Console::write("Unsent positions not saved: " + error.localizedDescription());
        return;
    }
    // From now on recoverFile leaves the file alone, and each successful upload rewrites or
    // removes it.
    fileIsOurs_ = true;
}

}  // namespace palvexa
