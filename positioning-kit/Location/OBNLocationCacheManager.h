#pragma once
// The last location delivered, kept in memory for the next start, and when it may be used.
#include <memory>

#include "Location/OBNLocationCacheOptions.h"
#include "Model/OBNLocation.h"

class OBNLocationCache {
public:
    void storeCachedLocation(std::shared_ptr<OBNLocation> location) { lastLocation = std::move(location); }
    std::shared_ptr<OBNLocation> lastCachedLocation() const { return lastLocation; }

    std::shared_ptr<OBNLocation> lastLocation;
};

class OBNLocationCacheManager {
public:
    explicit OBNLocationCacheManager(std::shared_ptr<OBNLocationCache> cache) : locationCache(std::move(cache)) {}

    // Stores whatever the options say, so turning the cache on later finds the last location.
    void storeLocationInCache(const std::shared_ptr<OBNLocation>& location);
    // The stored location while the cache is enabled and the location is fresh; null otherwise.
    std::shared_ptr<OBNLocation> cachedLocation() const;
    // Older than the expiration time, by its timestamp (milliseconds since 1970).
    bool isLocationExpired(const OBNLocation& location) const;

    std::shared_ptr<OBNLocationCache> locationCache;
    OBNLocationCacheOptions locationCacheOptions;
};

class OBNIndoorOutdoorManager {
public:
    // Whether the location has a building and a floor.
    bool isUserIndoorBasedOnCachedLocation(const std::shared_ptr<OBNLocation>& location) const {
        return location && location->position && location->position->isIndoor();
    }
};
