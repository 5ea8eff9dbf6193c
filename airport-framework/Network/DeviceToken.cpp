/*
 * Signs a device's claims: header and claims are encoded separately, joined by a dot and hashed
 * with the secret.
 */
#include "Network/DeviceToken.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Crypto.h"

namespace palvexa {

std::string makeDeviceToken(const std::string& deviceId, const std::string& secret) {
    using platform::crypto::base64UrlEncode;
    using platform::crypto::bytesOf;
    const nlohmann::json header{{"alg", "HS512"}, {"typ", "JWT"}};
    const nlohmann::json claims{{"device_id", deviceId.empty() ? "unknown" : deviceId}, {"device_type", "iOS"}};
    const std::string signingInput =
        base64UrlEncode(bytesOf(header.dump())) + "." + base64UrlEncode(bytesOf(claims.dump()));
    // The HMAC covers the encoded text with its dot, exactly as sent, so a verifier need not
    // rebuild the JSON.
    const auto signature = platform::crypto::hmacSha512(bytesOf(secret), bytesOf(signingInput));
    return signingInput + "." + base64UrlEncode(signature);
}

}  // namespace palvexa
