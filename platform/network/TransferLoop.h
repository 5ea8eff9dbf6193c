#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/network/CurlTransfer.h"

namespace platform::detail {

// Runs transfers concurrently on one thread with a libcurl multi handle, and enforces each
// transfer's idle timeout. Destroying the loop ends every unfinished transfer as cancelled.
class TransferLoop {
public:
    TransferLoop();
    ~TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;

    // Both may be called from any thread.
    void start(std::shared_ptr<CurlTransfer> transfer);
    void cancel(std::shared_ptr<CurlTransfer> transfer);

private:
    // What the loop's thread works on; the thread keeps it alive, so the loop can be let go from
    // inside one of its own callbacks.
    class Core;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace platform::detail
