/*
 * Builds each store error from one code and one description, stored under
 * kLocalizedDescriptionKey.
 */
#include "platform/store/StoreError.h"

namespace platform {

Error storeError(StoreErrorCode code, const std::string& description) {
    return Error(kStoreErrorDomain, static_cast<std::int64_t>(code), {{kLocalizedDescriptionKey, description}});
}

}  // namespace platform
