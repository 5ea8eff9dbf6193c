#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/network/HTTPURLResponse.h"
#include "platform/network/TransferOutcome.h"
#include "platform/network/URLRequest.h"

namespace platform::detail {

// libcurl's process-wide start-up, done once before the first handle.
void ensureCurlInitialised();

// One HTTP exchange on a libcurl easy handle, driven by a TransferLoop. Every callback runs on
// the loop's thread; `Finish` runs exactly once. The sink never receives more decoded body bytes
// than the request's maximum: the exchange fails instead.
class CurlTransfer {
public:
    using Outcome = TransferOutcome;
    // Body bytes as they arrive, with the declared total (-1 when unknown). Answer false to stop
    // the transfer with a write error.
    using BodySink = std::function<bool(const char* bytes, std::size_t size, std::int64_t expectedTotal)>;
    using Finish = std::function<void(Outcome)>;

    CurlTransfer(const URLRequest& request, BodySink sink, Finish finish);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return handle_; }
    std::chrono::steady_clock::time_point idleDeadline() const { return lastActivity_ + idleTimeout_; }
    void markActive() { lastActivity_ = std::chrono::steady_clock::now(); }

    // Ends the transfer with curl's result code.
    void finish(CURLcode code);
    // Ends the transfer with an error of this layer (cancelled, timed out).
    void finishWith(std::int64_t urlErrorCode);

private:
    static std::size_t onHeaderLine(char* line, std::size_t size, std::size_t count, void* self);
    static std::size_t onBodyBytes(char* bytes, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
    void configure(const URLRequest& request);
    void deliver(Outcome outcome);
    HTTPURLResponse currentResponse() const;
    bool answeredWithoutHttp(CURLcode code) const;

    CURL* handle_;
    curl_slist* headerList_ = nullptr;
    std::string url_;
    Data body_;
    BodySink sink_;
    Finish finish_;
    HTTPHeaderFields responseHeaders_;
    bool sinkFailed_ = false;
    std::optional<std::int64_t> maximumBodyBytes_;
    std::int64_t receivedBodyBytes_ = 0;
    bool bodyTooLarge_ = false;
    std::chrono::steady_clock::duration idleTimeout_;
    std::chrono::steady_clock::time_point lastActivity_;
    curl_off_t lastDownloaded_ = 0;
    curl_off_t lastUploaded_ = 0;
};

}  // namespace platform::detail
