#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kStoreErrorDomain = "platform.store";

enum class StoreErrorCode : std::int64_t {
    openFailed = 1,      // the store file could not be opened or set up
    noStore = 2,         // the container has no loaded store
    readFailed = 3,      // a fetch or a read of stored values failed
    saveFailed = 4,      // a save failed; nothing of it was written
    invalidRequest = 5,  // a fetch names what the entity does not have
    objectNotFound = 6,  // no stored object has that id
};

// An error of the store's domain whose localized description is `description`.
Error storeError(StoreErrorCode code, const std::string& description);

}  // namespace platform
