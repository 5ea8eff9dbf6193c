/*
 * Takes a task from resume to the delivery of its result. resume builds a transfer with two
 * callbacks: one passes pieces of the body to receive, the other passes the final outcome to
 * complete. complete settles the state, takes the task off the session's list and calls deliver,
 * which queues the completion or the delegate calls on the delegate queue. Data tasks gather the
 * body in memory and download tasks write it to a file. A counter shared by the whole process
 * follows resumed tasks until their results are handled.
 */
#include "platform/network/URLSessionTask.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/network/CurlTransfer.h"
#include "platform/network/URLError.h"
#include "platform/network/URLLog.h"
#include "platform/network/URLSession.h"

namespace platform {
namespace {

std::atomic<std::size_t>& unansweredTasks() {
    static std::atomic<std::size_t> count{0};
    return count;
}

}  // namespace

std::size_t URLSession::unansweredTaskCount() { return unansweredTasks().load(); }

URLSessionTask::URLSessionTask(std::weak_ptr<URLSession> session, DispatchQueue queue, std::uint64_t identifier,
                               URLRequest request)
    : session_(std::move(session)), queue_(std::move(queue)), identifier_(identifier), request_(std::move(request)) {}

std::string URLSessionTask::taskDescription() const {
    std::lock_guard lock(mutex_);
    return description_;
}

void URLSessionTask::setTaskDescription(std::string description) {
    std::lock_guard lock(mutex_);
    description_ = std::move(description);
}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<HTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

// Works once per task: a second call, or one after cancel, finds the state no longer suspended and
// returns.
void URLSessionTask::resume() {
    auto owner = session();
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::suspended || transfer_) return;
        state_ = State::running;
        sent_ = true;
    }
    ++unansweredTasks();
    if (!owner) {
        // Without a session there is no loop to send on, so the task completes here, on the
        // caller's thread. The count was raised just before, so the decrement queued by complete
        // balances it.
        complete({std::nullopt, makeURLError(URLErrorCode::cancelled, request_.url.absoluteString())});
        return;
    }
    detail::logURLLine("task " + std::to_string(identifier_) + " " + request_.description());
    // Both callbacks hold the task, and the task holds the transfer. That cycle keeps the task
    // alive during the exchange; complete breaks it by resetting transfer_.
    auto self = shared_from_this();
    auto transfer = std::make_shared<detail::CurlTransfer>(
        request_,
        [self](const char* bytes, std::size_t size, std::int64_t expected) {
            if (!self->receive(bytes, size, expected)) return false;
            // Counted after receive has accepted the piece, so a refused piece is not included.
            self->received_ += static_cast<std::int64_t>(size);
            return true;
        },
        [self](detail::TransferOutcome outcome) { self->complete(std::move(outcome)); });
    {
        // Stored before the transfer starts, so that cancel can find it while it runs.
        std::lock_guard lock(mutex_);
        transfer_ = transfer;
    }
    owner->start(std::move(transfer));
}

// A task that was not yet sent completes right here with the cancelled error. One in flight stays
// in canceling while the session's loop stops its transfer. The pointer is copied out so that the
// mutex is free by then, as complete locks it too.
void URLSessionTask::cancel() {
    std::shared_ptr<detail::CurlTransfer> transfer;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::completed || state_ == State::canceling) return;
        state_ = State::canceling;
        transfer = transfer_;
    }
    if (!transfer) {
        complete({std::nullopt, makeURLError(URLErrorCode::cancelled, request_.url.absoluteString())});
        return;
    }
    if (auto owner = session()) owner->stop(transfer);
}

// The first outcome wins: a later call finds the state completed and returns, so deliver runs
// once. A task cancelled before resume has sent_ false and leaves the counter alone.
void URLSessionTask::complete(detail::TransferOutcome outcome) {
    bool sent = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::completed) return;
        state_ = State::completed;
        sent = std::exchange(sent_, false);
        response_ = outcome.response;
        transfer_.reset();
    }
    if (outcome.error) {
        detail::logURLLine("task " + std::to_string(identifier_) + " failed: " + outcome.error->domain + " " +
                           std::to_string(outcome.error->code));
    } else if (outcome.response) {
        detail::logURLLine("task " + std::to_string(identifier_) + " status " +
                           std::to_string(outcome.response->statusCode));
    }
    // Before deliver, so a handler that asks the session for its tasks does not find this one. The
    // task's own mutex is already released when the session's is taken.
    if (auto owner = session()) owner->forget(identifier_);
    deliver(outcome);
    // Queued after whatever deliver queued, on the same serial queue: the answer counts as handled
    // only once those calls have run. Queued even when deliver queued nothing, so a driver waiting
    // on the queue hears of it.
    if (sent) queue().async([] { --unansweredTasks(); });
}

URLSessionDataTask::URLSessionDataTask(std::weak_ptr<URLSession> session, DispatchQueue queue, std::uint64_t identifier,
                                       URLRequest request, Completion completion)
    : URLSessionTask(std::move(session), std::move(queue), identifier, std::move(request)),
      completion_(std::move(completion)) {}

bool URLSessionDataTask::receive(const char* bytes, std::size_t size, std::int64_t expectedTotal) {
    // Room for the announced length at once, so a large body is not copied as it grows; at most
    // kMostReservedBytes, as the length is only the server's word.
    constexpr std::int64_t kMostReservedBytes = std::int64_t{64} << 20;
    // Reserves for the first piece, and not when the length is unknown. An announced 300,000 bytes
    // reserves 300,000; an announced 1 GiB reserves 67,108,864, and the vector grows from there.
    if (body_.empty() && expectedTotal > 0)
        body_.reserve(static_cast<std::size_t>(std::min(expectedTotal, kMostReservedBytes)));
    body_.insert(body_.end(), bytes, bytes + size);
    return true;
}

void URLSessionDataTask::deliver(const detail::TransferOutcome& outcome) {
    auto owner = session();
    // Taken out of the task either way, so a failed task holds no partial body.
    Data received = std::exchange(body_, Data());
    std::optional<Data> body;
    // The HTTP status plays no part: a 404 without a transfer error still hands over its body,
    // even an empty one.
    if (outcome.response && !outcome.error) body = std::move(received);
    // A completion takes the place of the delegate, which then hears nothing of this task. It is
    // delivered even when the session is gone.
    if (completion_) {
        queue().async([completion = std::move(completion_), body = std::move(body), outcome] {
            completion(body, outcome.response, outcome.error);
        });
        completion_ = nullptr;
        return;
    }
    if (!owner || !owner->delegate()) return;
    // owner keeps the session, and with it the delegate, alive until the block has run.
    queue().async([owner, self = shared_from_this(), error = outcome.error] {
        owner->delegate()->didCompleteWithError(*owner, *self, error);
    });
}

URLSessionDownloadTask::URLSessionDownloadTask(std::weak_ptr<URLSession> session, DispatchQueue queue,
                                               std::uint64_t identifier, URLRequest request,
                                               std::filesystem::path folder, Completion completion)
    : URLSessionTask(std::move(session), std::move(queue), identifier, std::move(request)),
      folder_(std::move(folder)),
      completion_(std::move(completion)) {}

// Removes a file that deliver passed to nobody, as when there is neither a completion nor a
// delegate. A file handed on has left file_ empty.
URLSessionDownloadTask::~URLSessionDownloadTask() {
    closeFile();
    if (!file_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
}

bool URLSessionDownloadTask::openFile() {
    std::string pattern = (folder_ / "download-XXXXXX").string();
    // mkstemp writes the chosen name over the X's in pattern, so afterwards pattern is the real
    // path. It also creates the file, which is why a failing fdopen must remove it again.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return false;
    stream_ = ::fdopen(descriptor, "wb");
    if (!stream_) {
        ::close(descriptor);
        std::filesystem::remove(pattern);
        return false;
    }
    file_ = pattern;
    return true;
}

void URLSessionDownloadTask::closeFile() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
}

bool URLSessionDownloadTask::receive(const char* bytes, std::size_t size, std::int64_t expectedTotal) {
    // The file is made with the first piece, so a transfer that fails earlier creates none.
    // Returning false ends the transfer.
    if (!stream_ && file_.empty() && !openFile()) return false;
    if (std::fwrite(bytes, 1, size, stream_) != size) return false;
    written_ += static_cast<std::int64_t>(size);
    auto owner = session();
    if (!owner || !owner->delegate()) return true;
    const auto self = std::static_pointer_cast<URLSessionDownloadTask>(shared_from_this());
    // total is copied into the block, so each report keeps its own figure while written_ moves on:
    // two pieces of 16,384 bytes report 16,384 and then 32,768.
    queue().async([owner, self, chunk = static_cast<std::int64_t>(size), total = written_, expectedTotal] {
        owner->delegate()->didWriteData(*owner, *self, chunk, total, expectedTotal);
    });
    return true;
}

void URLSessionDownloadTask::deliver(const detail::TransferOutcome& outcome) {
    std::optional<Error> error = outcome.error;
    // A successful answer with an empty body never reached receive, so its empty file is made
    // here.
    if (!error && !stream_ && file_.empty() && !openFile()) {
        error = makeURLError(URLErrorCode::cannotCreateFile, currentRequest().url.absoluteString());
    }
    // Pushes out buffered bytes so that a write failure shows before the file is handed over. An
    // earlier error is kept.
    if (stream_ && std::fflush(stream_) != 0 && !error) {
        error = makeURLError(URLErrorCode::cannotWriteToFile, currentRequest().url.absoluteString());
    }
    closeFile();
    if (completion_) {
        // A finished download belongs to whoever holds it; a failed one is removed here.
        std::shared_ptr<const DownloadedFile> file;
        if (!file_.empty()) {
            // Emptying file_ stops the destructor from removing a file that now has another owner.
            // After an error, owned is the sole owner and ends with this block.
            auto owned = std::make_shared<const DownloadedFile>(std::exchange(file_, {}));
            if (!error) file = std::move(owned);
        }
        queue().async([completion = std::move(completion_), file, response = outcome.response, error] {
            completion(file, response, error);
        });
        completion_ = nullptr;
        return;
    }
    auto owner = session();
    const auto self = std::static_pointer_cast<URLSessionDownloadTask>(shared_from_this());
    if (!owner || !owner->delegate()) return;  // the file goes with the task
    // self keeps the destructor from removing the file before the delegate has seen it. A delegate
    // may have moved the file away, so the result of the removal is ignored. didCompleteWithError
    // comes last, when the file is gone.
    queue().async([owner, self, error] {
        if (!error) owner->delegate()->didFinishDownloadingTo(*owner, *self, self->file_);
        // The file is only valid inside the delegate's callback.
        std::error_code ignored;
        std::filesystem::remove(self->file_, ignored);
        self->file_.clear();
        owner->delegate()->didCompleteWithError(*owner, *self, error);
    });
}

}  // namespace platform
