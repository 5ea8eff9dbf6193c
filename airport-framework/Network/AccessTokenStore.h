#pragma once
// Keeps the read API's access token ("Bearer " and the token) across restarts, in a file of the
// library folder that only its owner can read. The token is never logged.
#include <filesystem>
#include <optional>
#include <string>

namespace palvexa {

class AccessTokenStore {
public:
    // The credential "token" under the current app root.
    static std::filesystem::path file();
    static std::optional<std::string> read();
    static bool write(const std::string& token);
};

}  // namespace palvexa
