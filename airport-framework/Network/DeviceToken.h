#pragma once
// The signed token a device trades for the read API's access token: a compact JSON Web Token,
// HS512, with exactly the claims "device_id" and "device_type".
#include <string>

namespace palvexa {

// `deviceId` empty gives "unknown".
std::string makeDeviceToken(const std::string& deviceId, const std::string& secret);

}  // namespace palvexa
