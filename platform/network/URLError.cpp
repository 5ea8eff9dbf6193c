/*
 * Turns a numeric URL error code into an Error that carries a fixed description and, when one is
 * given, the failing address. describe picks the text, and makeURLError puts it into the user info
 * together with the redacted address. Decisions belong on the code, not the text, since badURL and
 * unsupportedURL share one text.
 */
#include "platform/network/URLError.h"

#include "platform/network/URL.h"

namespace platform {

namespace {

// The texts are string literals, so the returned pointer stays valid. A code without a case, such
// as unknown, gets the general text while the Error still keeps its number, so a new code needs an
// entry here only to get a text of its own.
const char* describe(std::int64_t code) {
    switch (code) {
        case URLErrorCode::cancelled:
            return "cancelled";
        case URLErrorCode::badURL:
            return "unsupported URL";
        case URLErrorCode::timedOut:
            return "The request timed out.";
        case URLErrorCode::unsupportedURL:
            return "unsupported URL";
        case URLErrorCode::cannotFindHost:
            return "A server with the specified hostname could not be found.";
        case URLErrorCode::cannotConnectToHost:
            return "Could not connect to the server.";
        case URLErrorCode::networkConnectionLost:
            return "The network connection was lost.";
        case URLErrorCode::httpTooManyRedirects:
            return "too many HTTP redirects";
        case URLErrorCode::notConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case URLErrorCode::badServerResponse:
            return "The server's reply could not be read.";
        case URLErrorCode::cannotDecodeContentData:
            return "cannot decode raw data";
        case URLErrorCode::dataLengthExceedsMaximum:
            return "The resource exceeds the maximum size.";
        case URLErrorCode::secureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case URLErrorCode::serverCertificateUntrusted:
            return "The certificate for this server is invalid.";
        case URLErrorCode::cannotCreateFile:
            return "cannot create file";
        case URLErrorCode::cannotWriteToFile:
            return "cannot write to file";
        default:
            return "An unknown error occurred.";
    }
}

}  // namespace

Error makeURLError(std::int64_t code, const std::string& failingURL) {
    Value::Dictionary userInfo{{kLocalizedDescriptionKey, Value(describe(code))}};
    // An empty address leaves the key out instead of storing an empty string, so readers must
    // expect it to be missing.
    if (!failingURL.empty()) userInfo.emplace(kURLErrorFailingURLStringKey, Value(redactedURLText(failingURL)));
    return Error(kURLErrorDomain, code, std::move(userInfo));
}

}  // namespace platform
