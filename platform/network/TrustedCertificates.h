#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The certificates that server certificates are verified against. Unset, the system's store is
// used. Tests set a loopback server's own certificate so that HTTPS is tested with verification
// on; verification itself can never be turned off.
class TrustedCertificates {
public:
    static void useFileForTesting(std::optional<std::filesystem::path> pemFile);
    static std::optional<std::filesystem::path> file();
};

}  // namespace platform
