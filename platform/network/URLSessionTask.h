#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/network/DownloadedFile.h"
#include "platform/network/TransferOutcome.h"
#include "platform/network/HTTPURLResponse.h"
#include "platform/network/URLRequest.h"

namespace platform {

class URLSession;
namespace detail {
class CurlTransfer;
}

// One request of a session. Tasks start suspended; resume() sends them. Every method may be
// called from any thread.
class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    enum class State { running = 0, suspended = 1, canceling = 2, completed = 3 };

    virtual ~URLSessionTask() = default;
    URLSessionTask(const URLSessionTask&) = delete;
    URLSessionTask& operator=(const URLSessionTask&) = delete;

    std::uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& currentRequest() const { return request_; }
    std::string taskDescription() const;
    void setTaskDescription(std::string description);

    State state() const;
    // Body bytes received so far, after decompression; never more than the request's maximum.
    std::int64_t countOfBytesReceived() const { return received_.load(); }
    // The answer's head once the task completed with one.
    std::optional<HTTPURLResponse> response() const;

    void resume();
    // Ends a task that has not completed; it completes with the cancelled error.
    void cancel();

protected:
    URLSessionTask(std::weak_ptr<URLSession> session, DispatchQueue queue, std::uint64_t identifier,
                   URLRequest request);

    // Called on the transfer thread for each piece of the body; false stops with a write error.
    virtual bool receive(const char* bytes, std::size_t size, std::int64_t expectedTotal) = 0;
    // Called once, on the transfer thread, when the exchange is over; delivers the outcome.
    virtual void deliver(const detail::TransferOutcome& outcome) = 0;

    std::shared_ptr<URLSession> session() const { return session_.lock(); }
    // The session's delegate queue when the task was made.
    const DispatchQueue& queue() const { return queue_; }

private:
    void complete(detail::TransferOutcome outcome);

    const std::weak_ptr<URLSession> session_;
    const DispatchQueue queue_;
    const std::uint64_t identifier_;
    const URLRequest request_;
    std::atomic<std::int64_t> received_ = 0;

    mutable std::mutex mutex_;
    std::string description_;
    State state_ = State::suspended;
    bool sent_ = false;  // counted among the unanswered tasks until its answer is handled
    std::shared_ptr<detail::CurlTransfer> transfer_;
    std::optional<HTTPURLResponse> response_;

    friend class URLSession;
};

// Fetches a body into memory and hands (body, response, error) to its completion. The body is let
// go once handed over, or at once when the task fails.
class URLSessionDataTask : public URLSessionTask {
public:
    using Completion = std::function<void(std::optional<Data> body, std::optional<HTTPURLResponse> response,
                                          std::optional<Error> error)>;

protected:
    URLSessionDataTask(std::weak_ptr<URLSession> session, DispatchQueue queue, std::uint64_t identifier,
                       URLRequest request, Completion completion);
    bool receive(const char* bytes, std::size_t size, std::int64_t expectedTotal) override;
    void deliver(const detail::TransferOutcome& outcome) override;

private:
    Completion completion_;
    Data body_;  // transfer thread only

    friend class URLSession;
};

// A data task whose request body is given apart from the request (uploads).
class URLSessionUploadTask : public URLSessionDataTask {
    using URLSessionDataTask::URLSessionDataTask;
    friend class URLSession;
};

// Streams the body into a temporary file as it arrives, so no answer is held in memory. With a
// completion, the task hands it (file, response, error): the file on success only, alive while an
// owner keeps it. Without one, it reports progress to the session's delegate and hands the file
// to the delegate, which may read or move it only while its callback runs. A failed download
// (the answer's maximum included) leaves no file.
class URLSessionDownloadTask : public URLSessionTask {
public:
    using Completion = std::function<void(std::shared_ptr<const DownloadedFile> file,
                                          std::optional<HTTPURLResponse> response, std::optional<Error> error)>;

    ~URLSessionDownloadTask() override;

protected:
    URLSessionDownloadTask(std::weak_ptr<URLSession> session, DispatchQueue queue, std::uint64_t identifier,
                           URLRequest request, std::filesystem::path folder, Completion completion);
    bool receive(const char* bytes, std::size_t size, std::int64_t expectedTotal) override;
    void deliver(const detail::TransferOutcome& outcome) override;

private:
    bool openFile();
    void closeFile();

    const std::filesystem::path folder_;
    Completion completion_;
    std::filesystem::path file_;   // transfer thread only
    std::FILE* stream_ = nullptr;  // transfer thread only
    std::int64_t written_ = 0;     // transfer thread only

    friend class URLSession;
};

}  // namespace platform
