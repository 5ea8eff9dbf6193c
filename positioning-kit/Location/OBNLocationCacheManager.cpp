/*
 * Keeps the last location in a shared cache and hands it back only while caching is enabled and
 * the location has not expired.
 */
#include "Location/OBNLocationCacheManager.h"

#include "platform/foundation/Clock.h"

void OBNLocationCacheManager::storeLocationInCache(const std::shared_ptr<OBNLocation>& location) {
    locationCache->storeCachedLocation(location);
}

std::shared_ptr<OBNLocation> OBNLocationCacheManager::cachedLocation() const {
    auto location = locationCache->lastCachedLocation();
    if (!locationCacheOptions.isCacheEnabled || !location || isLocationExpired(*location)) return nullptr;
    return location;
}

bool OBNLocationCacheManager::isLocationExpired(const OBNLocation& location) const {
    // With an expiration time of 30, a location exactly 30 s old is still usable.
    const double age = platform::clock().secondsSince1970() - location.timestamp / 1000.0;
    return age > static_cast<double>(locationCacheOptions.expirationTime);
}
