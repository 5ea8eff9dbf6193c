/*
 * Removes the file at destruction without throwing, even when the removal fails.
 */
#include "platform/network/DownloadedFile.h"

#include <system_error>

namespace platform {

DownloadedFile::~DownloadedFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace platform
