#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/network/URLSessionTask.h"

namespace platform {

namespace detail {
class TransferLoop;
}

struct URLSessionConfiguration {
    // Empty for an ordinary session; the name of a background session otherwise.
    std::string identifier;
    // Where download tasks put their temporary files.
    std::filesystem::path downloadFolder = std::filesystem::temp_directory_path();
    // Most answer bytes (after decompression) of a request that sets no maximum of its own: data
    // and upload tasks keep the body in memory, download tasks write it to a file.
    std::int64_t maximumDataBodyBytes = std::int64_t{64} << 20;
    std::int64_t maximumDownloadBytes = std::int64_t{4} << 30;

    static URLSessionConfiguration defaultConfiguration() { return {}; }
    static URLSessionConfiguration background(std::string identifier);
    bool isBackground() const { return !identifier.empty(); }
};

// What a session tells its delegate, on the session's delegate queue, in order per task.
class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;
    // totalBytesExpectedToWrite is -1 when the server did not declare a length.
    virtual void didWriteData(URLSession& session, URLSessionDownloadTask& task, std::int64_t bytesWritten,
                              std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {}
    // The file exists only while this call runs.
    virtual void didFinishDownloadingTo(URLSession& session, URLSessionDownloadTask& task,
                                        const std::filesystem::path& location) {}
    // Last call for every task that has no completion of its own.
    virtual void didCompleteWithError(URLSession& session, URLSessionTask& task, const std::optional<Error>& error) {}
};

// A set of HTTP tasks sharing a delegate and a serial delegate queue. Transfers run concurrently
// on a thread of the session; every completion and delegate call runs on the delegate queue.
// Before sending, a task checks the device's network reachability and fails with
// notConnectedToInternet when there is none.
class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    using DataCompletion = URLSessionDataTask::Completion;

    // The process-wide session: default configuration, no delegate, its own serial queue.
    static std::shared_ptr<URLSession> shared();
    // A session; without a delegate queue it makes a serial queue of its own.
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration,
                                            std::shared_ptr<URLSessionDelegate> delegate = nullptr,
                                            std::optional<DispatchQueue> delegateQueue = std::nullopt);
    // Cancels whatever has not completed.
    ~URLSession();

    DispatchQueue delegateQueue() const;

    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, DataCompletion completion = nullptr);
    // Sends `body` as the request's body, whatever the request held.
    std::shared_ptr<URLSessionUploadTask> uploadTask(URLRequest request, Data body,
                                                     DataCompletion completion = nullptr);
    std::shared_ptr<URLSessionDownloadTask> downloadTask(URLRequest request,
                                                         URLSessionDownloadTask::Completion completion = nullptr);

    // Tasks made by this session that have not completed, suspended ones included.
    std::vector<std::shared_ptr<URLSessionTask>> allTasks() const;
    // The same list, handed over on the delegate queue.
    void getAllTasks(std::function<void(std::vector<std::shared_ptr<URLSessionTask>>)> handler) const;

    void invalidateAndCancel();

    // Tasks of every session that were resumed and whose answer (or failure) has not yet been
    // handled: a task leaves the count once its completion or delegate calls have run on its queue.
    // A driver of virtual time waits for zero so that each answer is handled at the same moment.
    static std::size_t unansweredTaskCount();

    URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
               std::optional<DispatchQueue> delegateQueue);

private:
    std::uint64_t nextIdentifier();
    void track(const std::shared_ptr<URLSessionTask>& task);
    void start(std::shared_ptr<detail::CurlTransfer> transfer);
    void stop(const std::shared_ptr<detail::CurlTransfer>& transfer);
    void forget(std::uint64_t identifier);
    URLSessionDelegate* delegate() const { return delegate_.get(); }

    const URLSessionConfiguration configuration_;
    const std::shared_ptr<URLSessionDelegate> delegate_;
    const DispatchQueue queue_;

    mutable std::mutex mutex_;
    std::uint64_t lastIdentifier_ = 0;
    std::map<std::uint64_t, std::shared_ptr<URLSessionTask>> unfinished_;
    std::unique_ptr<detail::TransferLoop> loop_;

    friend class URLSessionTask;
    friend class URLSessionDataTask;
    friend class URLSessionDownloadTask;
};

}  // namespace platform
