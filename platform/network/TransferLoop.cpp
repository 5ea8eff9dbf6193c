/*
 * Callers queue transfers under a mutex and wake the loop's thread, which alone touches the active
 * map and adds or removes easy handles. Each round takes the queued requests, lets libcurl move
 * data, hands over finished transfers, ends those past their idle deadline, then waits for socket
 * activity, a wakeup or the next deadline. An active transfer leaves both the map and the multi
 * handle before it is told of its end.
 */
#include "platform/network/TransferLoop.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

#include "platform/network/URLError.h"

namespace platform::detail {

namespace {
// Upper bound of one wait, so a quiet loop still looks at its deadlines now and then.
constexpr int kLongestWaitMilliseconds = 1000;
}  // namespace

class TransferLoop::Core {
public:
    Core() : multi_((ensureCurlInitialised(), curl_multi_init())) {
        if (!multi_) throw std::runtime_error("libcurl could not make a transfer loop");
    }
    // By now run() has taken every easy handle off, as libcurl wants before the multi handle is
    // cleaned up.
    ~Core() { curl_multi_cleanup(multi_); }

    void request(std::shared_ptr<CurlTransfer> transfer, bool cancelling) {
        {
            std::lock_guard lock(mutex_);
            (cancelling ? toCancel_ : toStart_).push_back(std::move(transfer));
        }
        // Ends the wait in run(), which could otherwise last up to a second. A wakeup sent before
        // the poll begins makes that poll return at once, so a request queued in between is not
        // left waiting.
        curl_multi_wakeup(multi_);
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
    }

    void run() {
        while (!stopping()) {
            takeRequests();
            int running = 0;
            curl_multi_perform(multi_, &running);
            collectFinished();
            expireIdle();
            curl_multi_poll(multi_, nullptr, 0, millisecondsUntilNextDeadline(), nullptr);
        }
        // Pending cancels can be dropped, because their transfers have already ended or are among
        // those ended here. The finishing runs outside the lock, so a transfer that queues another
        // request as it ends cannot deadlock.
        std::vector<std::shared_ptr<CurlTransfer>> unstarted;
        {
            std::lock_guard lock(mutex_);
            unstarted.swap(toStart_);
            toCancel_.clear();
        }
        for (auto& transfer : unstarted) transfer->finishWith(URLErrorCode::cancelled);
        while (!active_.empty()) end(active_.begin()->first, URLErrorCode::cancelled);
    }

private:
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void takeRequests() {
        std::vector<std::shared_ptr<CurlTransfer>> starting;
        std::vector<std::shared_ptr<CurlTransfer>> cancelling;
        {
            std::lock_guard lock(mutex_);
            starting.swap(toStart_);
            cancelling.swap(toCancel_);
        }
        // Starts come before cancels, so a transfer started and cancelled within one round is
        // found in the map and ended as cancelled.
        for (auto& transfer : starting) {
            transfer->markActive();
            if (curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
                transfer->finishWith(URLErrorCode::unknown);
                continue;
            }
            active_.emplace(transfer->handle(), std::move(transfer));
        }
        for (auto& transfer : cancelling) {
            // A transfer that already ended is no longer listed; nothing to do then.
            if (active_.count(transfer->handle())) end(transfer->handle(), URLErrorCode::cancelled);
        }
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = active_.find(message->easy_handle);
            if (found == active_.end()) continue;
            // Removing the handle invalidates the message, so the result is copied out first.
            const CURLcode result = message->data.result;
            // This local share keeps the transfer alive after the erase, until finish returns.
            auto transfer = std::move(found->second);
            active_.erase(found);
            curl_multi_remove_handle(multi_, transfer->handle());
            transfer->finish(result);
        }
    }

    void expireIdle() {
        const auto now = std::chrono::steady_clock::now();
        // Handles are gathered first because end() erases from the map, which would break the
        // iteration.
        std::vector<CURL*> expired;
        for (const auto& [handle, transfer] : active_) {
            if (transfer->idleDeadline() <= now) expired.push_back(handle);
        }
        for (CURL* handle : expired) end(handle, URLErrorCode::timedOut);
    }

    int millisecondsUntilNextDeadline() const {
        const auto now = std::chrono::steady_clock::now();
        long long wait = kLongestWaitMilliseconds;
        for (const auto& [handle, transfer] : active_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(transfer->idleDeadline() - now).count();
            // The cast drops fractions, so one millisecond is added: 2.7 ms left gives a wait of
            // 3, where 2 would wake the loop just before the deadline. A deadline already past
            // gives 0.
            wait = std::min<long long>(wait, std::max<long long>(0, left + 1));
        }
        return static_cast<int>(wait);
    }

    // The handle must be listed in active_, as the lookup is used unchecked; callers test for it
    // or take it from the map.
    void end(CURL* handle, std::int64_t urlErrorCode) {
        auto found = active_.find(handle);
        auto transfer = std::move(found->second);
        active_.erase(found);
        curl_multi_remove_handle(multi_, handle);
        transfer->finishWith(urlErrorCode);
    }

    CURLM* multi_;
    std::map<CURL*, std::shared_ptr<CurlTransfer>> active_;  // loop thread only

    std::mutex mutex_;
    std::vector<std::shared_ptr<CurlTransfer>> toStart_;
    std::vector<std::shared_ptr<CurlTransfer>> toCancel_;
    bool stopping_ = false;
};

TransferLoop::TransferLoop() : core_(std::make_shared<Core>()) {
    thread_ = std::thread([core = core_] { core->run(); });
}

TransferLoop::~TransferLoop() {
    core_->stop();
    // A thread cannot join itself, and destroying a std::thread that is still joinable would
    // terminate the program.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // let go from one of our own callbacks: the thread ends on its own
    } else {
        thread_.join();
    }
}

void TransferLoop::start(std::shared_ptr<CurlTransfer> transfer) { core_->request(std::move(transfer), false); }

void TransferLoop::cancel(std::shared_ptr<CurlTransfer> transfer) { core_->request(std::move(transfer), true); }

}  // namespace platform::detail
