/*
 * Makes HTTP tasks and passes their transfers to a loop that runs them. Making a task fills in a
 * missing size limit, gives the task a number and puts it in unfinished_, which keeps it alive
 * until it completes and calls forget. A task comes back through start when resumed and through
 * stop when cancelled in flight. Tasks refer to the session weakly, so the list forms no cycle
 * with them.
 */
#include "platform/network/URLSession.h"

#include "platform/foundation/Reachability.h"
#include "platform/network/TransferLoop.h"
#include "platform/network/URLError.h"

namespace platform {

URLSessionConfiguration URLSessionConfiguration::background(std::string identifier) {
    URLSessionConfiguration configuration;
    configuration.identifier = std::move(identifier);
    return configuration;
}

std::shared_ptr<URLSession> URLSession::shared() {
    // Lives for the process, like the platform's; never destroyed, so no transfer is cut at exit.
    static auto* session = new std::shared_ptr<URLSession>(make(URLSessionConfiguration::defaultConfiguration()));
    return *session;
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration,
                                             std::shared_ptr<URLSessionDelegate> delegate,
                                             std::optional<DispatchQueue> delegateQueue) {
    return std::make_shared<URLSession>(std::move(configuration), std::move(delegate), std::move(delegateQueue));
}

// queue_ reads configuration_, not the parameter, which has been moved from by then; this depends
// on configuration_ being declared before queue_.
URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
                       std::optional<DispatchQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegate_(std::move(delegate)),
      queue_(delegateQueue
                 ? *delegateQueue
                 : DispatchQueue::serial(configuration_.isBackground() ? configuration_.identifier
                                                                       : std::string("URLSession delegate queue"))),
      loop_(std::make_unique<detail::TransferLoop>()) {}

// Ends the loop while the mutex and the list still exist. Tasks can no longer lock their weak
// pointer here, so one that completes now skips forget and the delegate.
URLSession::~URLSession() { loop_.reset(); }

DispatchQueue URLSession::delegateQueue() const { return queue_; }

std::uint64_t URLSession::nextIdentifier() {
    std::lock_guard lock(mutex_);
    return ++lastIdentifier_;
}

// From here the session owns the task, so a caller may drop the returned pointer, even that of a
// suspended task.
void URLSession::track(const std::shared_ptr<URLSessionTask>& task) {
    std::lock_guard lock(mutex_);
    unfinished_.emplace(task->taskIdentifier(), task);
}

void URLSession::forget(std::uint64_t identifier) {
    std::lock_guard lock(mutex_);
    unfinished_.erase(identifier);
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, DataCompletion completion) {
    if (!request.maximumBodyBytes) request.maximumBodyBytes = configuration_.maximumDataBodyBytes;
    // Plain new, because the constructor is protected and open to the session as a friend, which
    // std::make_shared is not. weak_from_this needs a session held by a shared_ptr, as make gives.
    auto task = std::shared_ptr<URLSessionDataTask>(new URLSessionDataTask(
        weak_from_this(), delegateQueue(), nextIdentifier(), std::move(request), std::move(completion)));
    track(task);
    return task;
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTask(URLRequest request, Data body, DataCompletion completion) {
    request.httpBody = std::move(body);
    if (!request.maximumBodyBytes) request.maximumBodyBytes = configuration_.maximumDataBodyBytes;
    auto task = std::shared_ptr<URLSessionUploadTask>(new URLSessionUploadTask(
        weak_from_this(), delegateQueue(), nextIdentifier(), std::move(request), std::move(completion)));
    track(task);
    return task;
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTask(URLRequest request,
                                                                 URLSessionDownloadTask::Completion completion) {
    if (!request.maximumBodyBytes) request.maximumBodyBytes = configuration_.maximumDownloadBytes;
    auto task = std::shared_ptr<URLSessionDownloadTask>(
        new URLSessionDownloadTask(weak_from_this(), delegateQueue(), nextIdentifier(), std::move(request),
                                   configuration_.downloadFolder, std::move(completion)));
    track(task);
    return task;
}

std::vector<std::shared_ptr<URLSessionTask>> URLSession::allTasks() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<URLSessionTask>> tasks;
    for (const auto& [identifier, task] : unfinished_) tasks.push_back(task);
    return tasks;
}

void URLSession::getAllTasks(std::function<void(std::vector<std::shared_ptr<URLSessionTask>>)> handler) const {
    // The list is read when the block runs, so tasks that complete before then are not in it. self
    // keeps the session alive until that time.
    delegateQueue().async([self = shared_from_this(), handler = std::move(handler)] { handler(self->allTasks()); });
}

void URLSession::invalidateAndCancel() {
    // Walks a copy: cancelling a suspended task completes it at once, and that calls forget, which
    // locks mutex_ and erases from the map.
    for (const auto& task : allTasks()) task->cancel();
}

void URLSession::start(std::shared_ptr<detail::CurlTransfer> transfer) {
    if (Reachability::networkStatus() == NetworkStatus::NotReachable) {
        // Like a phone without any network: nothing is sent.
        transfer->finishWith(URLErrorCode::notConnectedToInternet);
        return;
    }
    loop_->start(std::move(transfer));
}

void URLSession::stop(const std::shared_ptr<detail::CurlTransfer>& transfer) { loop_->cancel(transfer); }

}  // namespace platform
