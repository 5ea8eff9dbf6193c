#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// Codes of the URL error domain (kURLErrorDomain), as callers compare them.
namespace URLErrorCode {
inline constexpr std::int64_t unknown = -1;
inline constexpr std::int64_t cancelled = -999;
inline constexpr std::int64_t badURL = -1000;
inline constexpr std::int64_t timedOut = -1001;
inline constexpr std::int64_t unsupportedURL = -1002;
inline constexpr std::int64_t cannotFindHost = -1003;
inline constexpr std::int64_t cannotConnectToHost = -1004;
inline constexpr std::int64_t networkConnectionLost = -1005;
inline constexpr std::int64_t httpTooManyRedirects = -1007;
inline constexpr std::int64_t notConnectedToInternet = -1009;
inline constexpr std::int64_t badServerResponse = -1011;
inline constexpr std::int64_t cannotDecodeContentData = -1016;
inline constexpr std::int64_t dataLengthExceedsMaximum = -1103;
inline constexpr std::int64_t secureConnectionFailed = -1200;
inline constexpr std::int64_t serverCertificateUntrusted = -1202;
inline constexpr std::int64_t cannotCreateFile = -3000;
inline constexpr std::int64_t cannotWriteToFile = -3003;
}  // namespace URLErrorCode

// User-info key holding the address of the failed request.
inline constexpr const char* kURLErrorFailingURLStringKey = "NSErrorFailingURLStringKey";

// An error of the URL domain with a readable description and the failing address (its user
// information redacted, since errors end up in logs).
Error makeURLError(std::int64_t code, const std::string& failingURL);

}  // namespace platform
