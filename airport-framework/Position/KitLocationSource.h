#pragma once
// What the location service asks of the positioning kit's location manager, and the three calls it
// receives back. The kit holds its delegate weakly, so it never keeps the service alive.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Location/Errors/OBNLocationErrorCodes.h"
#include "Location/OBNLocationRequest.h"
#include "Location/OBNLocationState.h"
#include "Model/OBNLocation.h"

namespace palvexa {

// A kit error as the service reads it: the code (an OBNLocationErrorCode) decides, the text is only logged.
struct KitLocationError {
    std::int64_t code = 0;
    std::string description;
};

class KitLocationDelegate {
public:
    virtual ~KitLocationDelegate() = default;
    virtual void kitDidUpdateLocation(const OBNLocation& location) = 0;
    virtual void kitDidFailWithError(const std::optional<KitLocationError>& error) = 0;
    virtual void kitDidUpdateState(std::int64_t state) = 0;  // an OBNLocationState
};

class KitLocationSource {
public:
    virtual ~KitLocationSource() = default;
    virtual void setDelegate(std::weak_ptr<KitLocationDelegate> delegate) = 0;
    virtual void requestLocationUpdates(const OBNLocationRequest& request) = 0;
    virtual void removeUpdates() = 0;
};

}  // namespace palvexa
