#pragma once
// What the location manager tells its host: locations, errors and state changes.
#include <cstdint>
#include <memory>

#include "Location/OBNLocationState.h"
#include "Model/OBNLocation.h"
#include "platform/foundation/Error.h"

class OBNLocationManager;

// Every operation is optional: a host overrides those it wants.
class OBNLocationDelegate {
public:
    virtual ~OBNLocationDelegate() = default;
    virtual void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>&) {}
    virtual void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error&) {}
    virtual void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t) {}
};

// For the kit's own tools: how many beacons each ranging report held.
class OBNLocationPrivateDelegate : public OBNLocationDelegate {
public:
    virtual void locationManagerDidUpdateRangedBeacons(OBNLocationManager&, std::int64_t) {}
};
