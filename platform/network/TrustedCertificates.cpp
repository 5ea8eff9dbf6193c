/*
 * One mutex guards the process-wide path, so threads may set and read it at the same time; file()
 * returns a copy made under the lock.
 */
#include "platform/network/TrustedCertificates.h"

#include <mutex>

namespace platform {
namespace {

std::mutex mutex;
std::optional<std::filesystem::path> testFile;

}  // namespace

void TrustedCertificates::useFileForTesting(std::optional<std::filesystem::path> pemFile) {
    std::lock_guard lock(mutex);
    testFile = std::move(pemFile);
}

std::optional<std::filesystem::path> TrustedCertificates::file() {
    std::lock_guard lock(mutex);
    return testFile;
}

}  // namespace platform
