/*
 * Carries out one HTTP exchange on a libcurl easy handle and reports a response or an error. The
 * constructor turns the request into handle options; while the handle is driven from outside,
 * libcurl calls the static callbacks, which find their transfer through the `self` pointer. They
 * collect headers, pass body bytes to the sink, push the idle deadline forward and set a flag when
 * they refuse data. Both ways of ending, with a curl code or with an error of this layer, meet in
 * `deliver`, which lets only the first outcome through.
 */
#include "platform/network/CurlTransfer.h"

#include <mutex>
#include <stdexcept>

#include "platform/network/TrustedCertificates.h"
#include "platform/network/URLError.h"

namespace platform::detail {

namespace {

// Translates libcurl's result into the URL error codes callers know; anything not listed becomes
// `unknown`. `finish` comes here only after ruling out the causes its flags explain better.
std::int64_t urlErrorCodeFor(CURLcode code) {
    switch (code) {
        // `finish` asks `answeredWithoutHttp` first, so this is left for addresses that are
        // neither http nor https.
        case CURLE_UNSUPPORTED_PROTOCOL:
            return URLErrorCode::unsupportedURL;
        case CURLE_URL_MALFORMAT:
            return URLErrorCode::badURL;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
            return URLErrorCode::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return URLErrorCode::cannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return URLErrorCode::timedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return URLErrorCode::networkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
            return URLErrorCode::badServerResponse;
        case CURLE_TOO_MANY_REDIRECTS:
            return URLErrorCode::httpTooManyRedirects;
        case CURLE_BAD_CONTENT_ENCODING:
            return URLErrorCode::cannotDecodeContentData;
        // These are failures of the TLS handshake or its setup; a server certificate that does not
        // verify has its own code below.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return URLErrorCode::secureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
            return URLErrorCode::serverCertificateUntrusted;
        case CURLE_WRITE_ERROR:
            return URLErrorCode::cannotWriteToFile;
        case CURLE_ABORTED_BY_CALLBACK:
            return URLErrorCode::cancelled;
        default:
            return URLErrorCode::unknown;
    }
}

// Removes the line ending and padding around header parts: " text/html\r\n" becomes "text/html".
// Text of nothing but blanks gives an empty string.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Threads that make their first transfer at the same time wait in call_once until the start-up has
// finished.
void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Whatever is needed later is copied out of the request, so the request may go away once this
// returns. The idle timeout has to be set before `configure`, which uses it as the connect
// timeout.
CurlTransfer::CurlTransfer(const URLRequest& request, BodySink sink, Finish finish)
    : handle_(nullptr),
      url_(request.url.absoluteString()),
      sink_(std::move(sink)),
      finish_(std::move(finish)),
      maximumBodyBytes_(request.maximumBodyBytes) {
    ensureCurlInitialised();
    handle_ = curl_easy_init();
    if (!handle_) throw std::runtime_error("libcurl could not make a transfer handle");
    // Zero and negative intervals mean the default, not an immediate timeout.
    const double seconds = request.timeoutInterval > 0 ? request.timeoutInterval : URLRequest::kDefaultTimeoutSeconds;
    idleTimeout_ =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    // Starts the idle clock now, so `idleDeadline` is meaningful before any byte has moved.
    markActive();
    configure(request);
}

// The handle goes first because it still points at the header list, which libcurl does not copy.
CurlTransfer::~CurlTransfer() {
    curl_easy_cleanup(handle_);
    curl_slist_free_all(headerList_);
}

void CurlTransfer::configure(const URLRequest& request) {
    curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Only reads follow redirects: a followed 301-303 would turn a POST into a GET without its body,
    // and the redirect target's answer would pass for the upload's. Other methods get the redirect.
    const bool read = request.httpMethod == "GET" || request.httpMethod == "HEAD";
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, read ? 1L : 0L);
    // A seventeenth redirect ends the transfer with `httpTooManyRedirects`.
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 16L);
    // Server certificates are always checked; nothing in this layer can turn that off.
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host that was asked for, in addition to
    // having a valid chain.
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    // With an own anchor file the directory of anchors is cleared too; otherwise certificates from
    // libcurl's default directory would still be accepted beside it.
    if (const auto anchors = TrustedCertificates::file()) {
        curl_easy_setopt(handle_, CURLOPT_CAINFO, anchors->c_str());
        curl_easy_setopt(handle_, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(idleTimeout_).count()));
    // Caps the whole exchange, however active it is: 1.5 seconds become 1500 ms. Without it no
    // overall limit is set here.
    if (request.totalTimeoutInterval > 0) {
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutInterval * 1000));
    }

    const std::string& method = request.httpMethod;
    // Tells libcurl not to expect a body; with only the method name changed it would wait for the
    // bytes announced by Content-Length.
    if (method == "HEAD") {
        curl_easy_setopt(handle_, CURLOPT_NOBODY, 1L);
    } else if (method == "GET") {
        curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    } else {
        // Setting post fields makes the request a POST, so other methods, such as PUT, override
        // the name. A DELETE without a body skips the fields and changes the name alone.
        if (method != "POST") curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (request.httpBody || method == "POST") {
            // libcurl keeps only a pointer to the post fields, so the bytes must live in a member
            // as long as the handle.
            if (request.httpBody) body_ = *request.httpBody;
            // The explicit size lets the body contain zero bytes, and a POST without a body goes
            // out with length 0.
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDS,
                             body_.empty() ? "" : reinterpret_cast<const char*>(body_.data()));
        }
    }

    for (const auto& [name, value] : request.headerFields.fields()) {
        // curl sends "Name;" as a field with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // No waiting for "100 Continue" before large bodies.
    if (!request.headerFields.value("Expect")) headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headerList_);

    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeaderLine);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBodyBytes);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    // Progress reports are off by default, and without them `onProgress` would not be called.
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
    // Lets code that holds only the easy handle get back to this object.
    curl_easy_setopt(handle_, CURLOPT_PRIVATE, this);
}

// Called once per header line, the status line included. Returning anything but the full byte
// count would abort the transfer.
std::size_t CurlTransfer::onHeaderLine(char* line, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    transfer.markActive();
    const std::string text(line, size * count);
    if (text.rfind("HTTP/", 0) == 0) {
        // A new status line: an earlier answer (a redirect, "100 Continue") is over.
        transfer.responseHeaders_ = HTTPHeaderFields();
    } else if (const auto colon = text.find(':'); colon != std::string::npos) {
        transfer.responseHeaders_.add(trimmed(text.substr(0, colon)), trimmed(text.substr(colon + 1)));
    }
    return size * count;
}

std::size_t CurlTransfer::onBodyBytes(char* bytes, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    transfer.markActive();
    // libcurl hands over decoded bytes, so a small compressed answer cannot unpack past the cap.
    const auto pieceSize = static_cast<std::int64_t>(size * count);
    // Checked before the sink sees the piece. With a maximum of 100 and 90 received, 10 more bytes
    // fit and 11 fail. Subtracting from the maximum avoids a sum that could overflow.
    if (transfer.maximumBodyBytes_ && pieceSize > *transfer.maximumBodyBytes_ - transfer.receivedBodyBytes_) {
        transfer.bodyTooLarge_ = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.receivedBodyBytes_ += pieceSize;
    // Stays -1 when the server declares no length. For a compressed answer this is the size as
    // sent, so the decoded bytes can add up to more.
    curl_off_t expected = -1;
    curl_easy_getinfo(transfer.handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    if (transfer.sink_ && !transfer.sink_(bytes, size * count, expected)) {
        transfer.sinkFailed_ = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

// libcurl also calls this when nothing has moved, so only changed counters count as activity;
// otherwise a stalled transfer would never become idle. It also keeps a long upload alive while no
// answer arrives.
int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    if (downloaded != transfer.lastDownloaded_ || uploaded != transfer.lastUploaded_) {
        transfer.lastDownloaded_ = downloaded;
        transfer.lastUploaded_ = uploaded;
        transfer.markActive();
    }
    return 0;
}

// After redirects this gives the address that answered last, matching the status and the headers,
// which restart with each status line.
HTTPURLResponse CurlTransfer::currentResponse() const {
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective);
    auto url = effective ? URL::fromString(effective) : std::nullopt;
    if (!url) url = URL::fromString(url_);
    return HTTPURLResponse{*url, static_cast<int>(status), responseHeaders_};
}

// CURLE_OK means the exchange completed, whatever the status: a 404 is delivered as a response,
// not as an error.
void CurlTransfer::finish(CURLcode code) {
    if (code == CURLE_OK) {
        deliver(Outcome{currentResponse(), std::nullopt});
        return;
    }
    // The flags come before the code because a body over the maximum and a failing sink both reach
    // this point as the same curl write error.
    const std::int64_t urlCode = bodyTooLarge_               ? URLErrorCode::dataLengthExceedsMaximum
                                 : sinkFailed_               ? URLErrorCode::cannotWriteToFile
                                 : answeredWithoutHttp(code) ? URLErrorCode::badServerResponse
                                                             : urlErrorCodeFor(code);
    deliver(Outcome{std::nullopt, makeURLError(urlCode, url_)});
}

bool CurlTransfer::answeredWithoutHttp(CURLcode code) const {
    // libcurl names a reply without a status line (HTTP/0.9, or no HTTP at all) an unsupported
    // protocol; the address it was reading is http or https all the same, unlike a redirect elsewhere.
    if (code != CURLE_UNSUPPORTED_PROTOCOL) return false;
    char* effective = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string address = effective ? effective : url_;
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// The given code is reported as it is, without looking at the flags or the curl mapping.
void CurlTransfer::finishWith(std::int64_t urlErrorCode) {
    deliver(Outcome{std::nullopt, makeURLError(urlErrorCode, url_)});
}

// The first call empties `finish_`, so a later one, such as a cancel after completion, returns
// without effect.
void CurlTransfer::deliver(Outcome outcome) {
    if (!finish_) return;
    // Dropping the callbacks also drops whatever they hold (the task, the session).
    auto finish = std::move(finish_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for the
    // check above to work.
    finish_ = nullptr;
    sink_ = nullptr;
    // Runs last and from a local variable, so no member is touched after the callback, even if it
    // destroys this transfer.
    finish(std::move(outcome));
}

}  // namespace platform::detail
